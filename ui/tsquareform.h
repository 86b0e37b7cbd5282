#pragma once
// The square window "Informatie per km-hok": for one km-square or hour-square of the open
// database its taxa, its visits (with the samples of the visit chosen) and its km-squares;
// over the whole database the hour-squares drawn on the calibrated map as numbers or as
// colours, blended with the map; and the species density map of the km-squares.
//
// What it computes is in squares/ (SquareRecords, ComputeSquareInfo, DrawBlockData,
// BlendMaps and the density table); this window binds the controls. Created once at
// start-up; shown modally by the main window.

#include "squares/density.h"
#include "squares/squaredrawing.h"
#include "squares/squareinfo.h"
#include "squares/squaremap.h"

#include <QDialog>
#include <QImage>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace velmora::core {
class DatabaseListener;
}
namespace velmora::session {
class Session;
}

namespace velmora::ui {

class GridModel;
class MapPanel;

class TSquareForm : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("FormName", "TSquareForm")
public:
    TSquareForm(session::Session& session, QWidget* parent = nullptr);
    ~TSquareForm() override;

    // Shows the window modally over the open database. Returns the location chosen with
    // "Edit Record" (0: none).
    int Run();
    // What Run does before the window is shown (for a test that shows it itself).
    void ShowForm();

    // The map calibration read from a file in the maps folder; the image shown either way.
    bool LoadCalibratedMap(const QString& fileName);
    const std::optional<squares::SquareMapCalibration>& Calibration() const {
        return m_calibration;
    }
    const QImage& PlainMap() const { return m_plain; }
    const QImage& WorkingImage() const { return m_working; }
    const QImage& Overlay() const { return m_overlay; }
    MapPanel* Panel() const { return m_panel; }

    // The square information computation of the square the edits name.
    void GenereerInfoClick();
    // The whole-database hour-square drawing: numbers, or colours by km-squares counted.
    void DrawBlockData(bool colourMode);
    // W from B and O in the chosen combination.
    void BlendAndShow();
    // The period edits checked and made the shared period; false (and the period switched
    // off) when a year is no whole number.
    bool CheckPeriod();

    // The density table built anew (from the database's square coordinates table when it
    // names one, else from the samples) and drawn.
    void GenereerTabelClick();
    // The density map drawn from the table last built (nothing before one was built).
    void DrawDensityMap();
    const squares::DensityTable& DensityTable() const { return m_density; }
    const std::array<int, 6>& DensityCounters() const { return m_densityCounters; }
    const squares::DensityColours& DensityColours() const { return m_densityColours; }

    const QString& CurrentCode() const { return m_currentCode; }
    const QStringList& HourSquareLines() const { return m_hourSquareLines; }
    const core::Grid& Visits() const { return m_visits; }
    bool Busy() const { return m_busy; }
    int EditLocationId() const { return m_editLocationId; }
    const squares::SquareRecords& Records();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildSpeciesTab();
    QWidget* BuildVisitsTab();
    QWidget* BuildMapDataTab();
    QWidget* BuildDensityTab();
    QWidget* BuildVisitPanel();

    squares::SquareOptions CurrentOptions();
    squares::SquareKind CurrentKind() const;
    void ShowWorking();
    void ShowBusy(bool busy);
    void BusyNoticeClick();
    void ResetSquareInfo();
    void ShowSquareInfo(const squares::SquareInfo& info);
    void ShowHints(const squares::SquarePass& pass);
    void ShowVisitRow(int row);
    void SortVisitsClick(bool byLocation);
    void EditRecordClick();
    void TabChange();
    void PeriodeClick();
    void ShowTotals();
    void ImagePointer(QPoint imagePixel);
    void ImageLeftPress(QPoint imagePixel);
    bool SquareEditKey(QLineEdit* edit, QKeyEvent* event);
    void ShowCountColours();
    void ChooseCountColour(int which);
    void ChooseBlockColour(int which);
    // A save dialog on the proposed name in the folder of the last save; the chosen file
    // written, a failure shown as a message.
    void SaveAs(const QString& proposed, const QString& filter, const QString& extension,
                const std::function<void(const QString&)>& write);
    void SaveSpeciesListClick();
    void SaveHourSquareLinesClick();
    void SaveMapClick();
    void SelectOtherMapClick();
    void NewWholeDatabaseDrawing();
    void KlasseClick(int scheme);
    void DensitySwatchClick(int which);
    void ShowDensityColours();
    void ShowDensityTable();
    void EcoFontClick();
    void LetEventsRun();

    session::Session& m_session;
    squares::SquareRecords m_records;
    bool m_recordsStale = true;
    std::unique_ptr<core::DatabaseListener> m_recordsWatch;

    // M, the plain map; W, the shown image; B and O, the background and overlay of a
    // whole-database drawing.
    QImage m_plain;
    QImage m_working;
    QImage m_background;
    QImage m_overlay;
    std::optional<squares::SquareMapCalibration> m_calibration;

    QString m_currentCode;
    QStringList m_hourSquareLines;
    core::Grid m_visits;
    core::Grid m_visitSamples;
    bool m_busy = false;
    bool m_lastBlockColourMode = false;
    int m_editLocationId = 0;
    int m_shownLocationId = 0;
    qint64 m_lastBlend = 0;
    QString m_saveFolder; // where the save dialogs start

    QTabWidget* m_tabs = nullptr;
    QStackedWidget* m_views = nullptr; // the map panel or the visit panel
    MapPanel* m_panel = nullptr;
    QLabel* m_busyNotice = nullptr;
    QLabel* m_mouseSquare = nullptr;
    QLabel* m_taxaCount = nullptr;
    QLabel* m_samplesCount = nullptr;
    QLabel* m_kmSquaresCount = nullptr;
    QLabel* m_totalKm = nullptr;
    QLabel* m_totalHour = nullptr;
    QRadioButton* m_kmhok = nullptr;
    QRadioButton* m_uurhok = nullptr;
    QLineEdit* m_kmx = nullptr;
    QLineEdit* m_kmy = nullptr;
    QCheckBox* m_currentNames = nullptr;
    QCheckBox* m_notInList = nullptr;
    QCheckBox* m_doubtful = nullptr;
    QCheckBox* m_varieties = nullptr;
    QCheckBox* m_noDesmids = nullptr;
    QCheckBox* m_periode = nullptr;
    QLineEdit* m_beginJaar = nullptr;
    QLineEdit* m_eindJaar = nullptr;
    QListWidget* m_species = nullptr;
    QTableView* m_visitsView = nullptr;
    GridModel* m_visitsModel = nullptr;
    QRadioButton* m_byLocation = nullptr;
    QRadioButton* m_byDate = nullptr;
    QLabel* m_visitCount = nullptr;
    // The visit panel.
    QLineEdit* m_visitLocation = nullptr;
    QLineEdit* m_visitDate = nullptr;
    QLineEdit* m_visitSquare = nullptr;
    QLineEdit* m_visitRemark = nullptr;
    QLineEdit* m_visitObserver = nullptr;
    QTableView* m_visitSamplesView = nullptr;
    GridModel* m_visitSamplesModel = nullptr;
    QLabel* m_visitSamplesCount = nullptr;
    // Tab "Kaartgegevens".
    QCheckBox* m_bold = nullptr;
    std::array<QLabel*, 3> m_countSamples{}; // the "XXX" labels: taxa, samples, km-squares
    std::array<QColor, 3> m_countColours{QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)};
    std::array<QLabel*, 4> m_blockSquares{};
    std::array<QColor, 4> m_blockColours{QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green),
                                         QColor(Qt::green)};
    QRadioButton* m_mix = nullptr;
    QRadioButton* m_combine = nullptr;
    QRadioButton* m_overlayMaps = nullptr;
    QSlider* m_ratio = nullptr;
    // Tab "Dichtheid".
    squares::DensityTable m_density;
    core::Grid m_densityGrid;
    bool m_densityGenerated = false;
    squares::DensityClassBounds m_bounds = squares::DensityScheme(0);
    squares::DensityColours m_densityColours;
    QColor m_rasterColour;
    std::array<int, 6> m_densityCounters{};
    QFont m_legendFont;
    QTableView* m_densityView = nullptr;
    GridModel* m_densityModel = nullptr;
    QLabel* m_densityProgress = nullptr;
    std::array<QLabel*, 6> m_densitySwatches{};
    QLabel* m_rasterSwatch = nullptr;
    QLabel* m_ecoFont = nullptr;
};

} // namespace velmora::ui
