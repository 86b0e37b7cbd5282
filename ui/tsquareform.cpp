#include "ui/tsquareform.h"

#include "core/colors.h"
#include "core/databasestore.h"
#include "core/error.h"
#include "core/folders.h"
#include "core/imagefiles.h"
#include "core/prompts.h"
#include "core/resourcestrings.h"
#include "core/settings.h"
#include "core/text/textutils.h"
#include "maps/messages.h"
#include "session/session.h"
#include "squares/messages.h"
#include "ui/formwidgets.h"
#include "ui/mappanels.h"
#include "ui/tableswatch.h"
#include "ui/tdistributionform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora::ui {

using squares::ResStr;
using squares::SquareKind;

namespace {

QCheckBox* Check(const char* name, const char* caption, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QRadioButton* Radio(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QRadioButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLineEdit* Edit(const char* name, QWidget* parent, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// A label painted in a colour: a count colour ("XXX" in that font colour) or a block colour
// square.
void PaintLabel(QLabel* label, const QColor& colour, bool asText) {
    QPalette palette = label->palette();
    if (asText) {
        palette.setColor(QPalette::WindowText, colour);
    } else {
        palette.setColor(QPalette::Window, colour);
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
}

QTableView* GridView(const char* name, GridModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    return view;
}

bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// Whether an edit limited to digits takes the key: digits (up to four characters) and
// backspace, and the keys that move the cursor or the focus.
bool DigitEditTakes(const QLineEdit* edit, const QKeyEvent* event) {
    if (IsNavigationKey(event->key()) || event->key() == Qt::Key_Backspace ||
        event->key() == Qt::Key_Delete)
        return true;
    const QString text = event->text();
    if (text.size() != 1 || !text.at(0).isDigit() || text.at(0).unicode() > '9')
        return false;
    return edit->text().size() < 4 || edit->hasSelectedText();
}

constexpr int kBlendInterval = 100; // ms between blends while a drawing runs

} // namespace

TSquareForm::TSquareForm(session::Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("SquareForm"));
    setWindowTitle(QStringLiteral("Informatie per km-hok"));
    setModal(true);
    setSizeGripEnabled(true);
    // Numbers are written with "." (the main window puts "," in its place for a Dutch interface
    // when it is shown, after the windows were created).
    core::SetDecimalSeparator(QLatin1Char('.'));
    m_recordsWatch = std::make_unique<TablesWatch>(m_session.Store(), m_recordsStale);
    BuildControls();
    m_visits = squares::VisitsGrid({});
    m_visitsModel->SetGrid(&m_visits);
    m_visitsView->setColumnHidden(squares::vcId, true);
    m_visitSamples = squares::VisitSamplesGrid();
    m_visitSamplesModel->SetGrid(&m_visitSamples);
    ShowDensityTable();
    // The save dialogs start in the user's documents folder (the home folder when there is
    // none) until a file is chosen elsewhere.
    try {
        m_saveFolder = core::DocumentsFolder() + QLatin1Char('/');
    } catch (const core::Error&) {
        m_saveFolder = QDir::homePath() + QLatin1Char('/');
    }
    resize(1200, 800);
    // The column of controls and a part of the map stay in view.
    setMinimumSize(720, 480);
}

TSquareForm::~TSquareForm() {
    // The views let go of the grids before these go.
    m_visitsModel->SetGrid(nullptr);
    m_visitSamplesModel->SetGrid(nullptr);
    m_densityModel->SetGrid(nullptr);
}

void TSquareForm::BuildControls() {
    auto* layout = new QHBoxLayout(this);
    m_views = new QStackedWidget(this);
    m_views->setObjectName(QStringLiteral("Views"));
    m_panel = new MapPanel(m_views);
    m_panel->SetFocusOnHover(false);
    m_views->addWidget(m_panel);
    m_views->addWidget(BuildVisitPanel());
    layout->addWidget(m_views, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ControlScroll"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(440);
    auto* column = new QWidget(scroll);
    column->setObjectName(QStringLiteral("Controls"));
    auto* controls = new QVBoxLayout(column);
    scroll->setWidget(column);
    layout->addWidget(scroll);

    // The counts of the last square, the database totals and the square under the pointer.
    m_taxaCount = NamedLabel("AantalTaxa", "", column);
    m_samplesCount = NamedLabel("AantalMonsters", "", column);
    m_kmSquaresCount = NamedLabel("AantalKmhokken", "", column);
    m_totalKm = NamedLabel("TotaalKmhokken", "", column);
    m_totalHour = NamedLabel("TotaalUurhokken", "", column);
    auto* counts = new QGridLayout;
    counts->addWidget(m_taxaCount, 0, 0);
    counts->addWidget(m_totalKm, 0, 1);
    counts->addWidget(m_samplesCount, 1, 0);
    counts->addWidget(m_totalHour, 1, 1);
    counts->addWidget(m_kmSquaresCount, 2, 0);
    auto* mouseRow = new QHBoxLayout;
    mouseRow->addWidget(NamedLabel("MuisLabel", "Muis km-hok (X,Y)", column));
    m_mouseSquare = NamedLabel("MuisKmhok", "", column);
    mouseRow->addWidget(m_mouseSquare);
    mouseRow->addStretch();
    counts->addLayout(mouseRow, 2, 1);
    controls->addLayout(counts);

    // The square.
    auto* squareGroup = new QGroupBox(QStringLiteral("Hok"), column);
    squareGroup->setObjectName(QStringLiteral("HokGroup"));
    auto* squareLayout = new QGridLayout(squareGroup);
    m_kmhok = Radio("kmhok", "kmhok", squareGroup);
    m_uurhok = Radio("uurhok", "uurhok", squareGroup);
    m_uurhok->setChecked(true);
    m_kmx = Edit("kmxEdit", squareGroup, 4);
    m_kmy = Edit("kmyEdit", squareGroup, 4);
    m_kmx->setText(QStringLiteral("234"));
    m_kmy->setText(QStringLiteral("558"));
    m_kmx->setMaximumWidth(60);
    m_kmy->setMaximumWidth(60);
    squareLayout->addWidget(m_kmhok, 0, 0);
    squareLayout->addWidget(m_uurhok, 1, 0);
    squareLayout->addWidget(NamedLabel("KmhokXYLabel", "kmhok (X, Y)", squareGroup), 0, 1, 1, 2);
    squareLayout->addWidget(m_kmx, 1, 1);
    squareLayout->addWidget(m_kmy, 1, 2);
    squareLayout->setColumnStretch(3, 1);
    controls->addWidget(squareGroup);
    for (QLineEdit* edit : {m_kmx, m_kmy})
        edit->installEventFilter(this);
    connect(m_kmhok, &QRadioButton::clicked, this, [this] { GenereerInfoClick(); });
    connect(m_uurhok, &QRadioButton::clicked, this, [this] { GenereerInfoClick(); });

    // The options of the square pass.
    auto* optionGroup = new QGroupBox(QStringLiteral("Opties"), column);
    optionGroup->setObjectName(QStringLiteral("OptiesGroup"));
    auto* options = new QGridLayout(optionGroup);
    m_currentNames = Check("CurrentNames", "Gebruik huidige namen", optionGroup);
    m_notInList = Check("NegeerNonTaxalist", "Negeer namen niet in Taxalijst", optionGroup);
    m_doubtful = Check("NegeerTwijfel", "Negeer D, 0, ?, cf. en T ", optionGroup);
    m_varieties = Check("NegeerVar", "Negeer variëteiten", optionGroup);
    m_noDesmids =
        Check("NegLeeg", "Negeer km-hokken waarin geen sieralgen gevonden zijn", optionGroup);
    options->addWidget(m_currentNames, 0, 0, 1, 4);
    options->addWidget(m_notInList, 1, 0, 1, 4);
    options->addWidget(m_doubtful, 2, 0, 1, 4);
    options->addWidget(m_varieties, 3, 0, 1, 4);
    options->addWidget(m_noDesmids, 4, 0, 1, 4);
    m_periode = Check("Periode", "Periode:", optionGroup);
    m_beginJaar = Edit("BeginjaarEdit", optionGroup, 4);
    m_eindJaar = Edit("EindjaarEdit", optionGroup, 4);
    m_beginJaar->setMaximumWidth(60);
    m_eindJaar->setMaximumWidth(60);
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(m_periode);
    periodRow->addWidget(NamedLabel("BeginjaarLabel", "Beginjaar >=", optionGroup));
    periodRow->addWidget(m_beginJaar);
    periodRow->addWidget(NamedLabel("EindjaarLabel", "Eindjaar<=", optionGroup));
    periodRow->addWidget(m_eindJaar);
    periodRow->addStretch();
    options->addLayout(periodRow, 5, 0, 1, 4);
    controls->addWidget(optionGroup);
    for (QCheckBox* box : {m_currentNames, m_notInList, m_doubtful, m_varieties})
        connect(box, &QCheckBox::clicked, this, [this] { GenereerInfoClick(); });
    connect(m_periode, &QCheckBox::clicked, this, [this] { PeriodeClick(); });
    for (QLineEdit* edit : {m_beginJaar, m_eindJaar})
        edit->installEventFilter(this);

    m_tabs = new QTabWidget(column);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    m_tabs->addTab(BuildSpeciesTab(), QStringLiteral("Soorten"));
    m_tabs->addTab(BuildVisitsTab(), QStringLiteral("Inventarisatie  Info"));
    m_tabs->addTab(BuildMapDataTab(), QStringLiteral("Kaartgegevens"));
    m_tabs->addTab(BuildDensityTab(), QStringLiteral("Dichtheid"));
    m_tabs->widget(0)->setObjectName(QStringLiteral("SoortenTab"));
    m_tabs->widget(1)->setObjectName(QStringLiteral("InventarisatieTab"));
    m_tabs->widget(2)->setObjectName(QStringLiteral("KaartgegevensTab"));
    m_tabs->widget(3)->setObjectName(QStringLiteral("DichtheidTab"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { TabChange(); });
    controls->addWidget(m_tabs, 1);

    // The notice over the window while a computation runs; a click on it ends the wait.
    m_busyNotice = MakeBusyNotice(this);
    m_busyNotice->installEventFilter(this);

    connect(m_panel, &MapPanel::PointerMoved, this, [this](QPoint p) { ImagePointer(p); });
    connect(m_panel, &MapPanel::PointerLeft, this, [this] { m_mouseSquare->clear(); });
    connect(m_panel, &MapPanel::LeftPressed, this, [this](QPoint p) { ImageLeftPress(p); });
    connect(m_panel, &MapPanel::PanEnded, this, [](QPoint position) {
        core::Settings& settings = core::CurrentSettings();
        settings.distMapLeft = position.x();
        settings.distMapTop = position.y();
    });
}

QWidget* TSquareForm::BuildSpeciesTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_species = new QListWidget(page);
    m_species->setObjectName(QStringLiteral("DesmidNamenBox"));
    layout->addWidget(m_species, 1);
    QPushButton* save =
        NamedButton("BewaarSoortenlijst", "Bewaar SoortenLijst als TSV-bestand", page);
    layout->addWidget(save);
    connect(save, &QPushButton::clicked, this, [this] { SaveSpeciesListClick(); });
    return page;
}

QWidget* TSquareForm::BuildVisitsTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_visitCount = NamedLabel("AantalBezoeken", "", page);
    layout->addWidget(m_visitCount);
    m_visitsModel = new GridModel(this);
    m_visitsView = GridView("DataGrid", m_visitsModel, page);
    layout->addWidget(m_visitsView, 1);
    // Keeps the count at the top while the grid is hidden (no visits yet).
    layout->addStretch(0);
    auto* sortRow = new QHBoxLayout;
    m_byLocation = Radio("opLocatie", "op Locatie", page);
    m_byDate = Radio("opDatum", "op Datum", page);
    m_byDate->setChecked(true);
    sortRow->addWidget(m_byLocation);
    sortRow->addWidget(m_byDate);
    sortRow->addStretch();
    layout->addLayout(sortRow);
    connect(m_byLocation, &QRadioButton::clicked, this, [this] { SortVisitsClick(true); });
    connect(m_byDate, &QRadioButton::clicked, this, [this] { SortVisitsClick(false); });
    connect(m_visitsView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    ShowVisitRow(current.row() + 1);
            });
    return page;
}

QWidget* TSquareForm::BuildVisitPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("VisitPanel"));
    auto* layout = new QVBoxLayout(panel);
    auto* fields = new QFormLayout;
    auto field = [&](const char* name, const char* caption) {
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        auto* label = NamedLabel((std::string(name) + "Label").c_str(), caption, panel);
        fields->addRow(label, edit);
        return edit;
    };
    m_visitLocation = field("Locatienaam", "Locatienaam");
    m_visitDate = field("VisitDatum", "Datum");
    m_visitSquare = field("XYKmhok", "X-Y km-hok");
    m_visitRemark = field("VisitOpmerking", "Opmerking");
    m_visitObserver = field("Waarnemer", "Waarnemer");
    layout->addLayout(fields);
    m_visitSamplesModel = new GridModel(this);
    m_visitSamplesView = GridView("VisitGrid", m_visitSamplesModel, panel);
    layout->addWidget(m_visitSamplesView, 1);
    auto* bottom = new QHBoxLayout;
    m_visitSamplesCount = NamedLabel("VisitAantal", "", panel);
    bottom->addWidget(m_visitSamplesCount);
    bottom->addStretch();
    QPushButton* edit = NamedButton("EditRecord", "Edit Record", panel);
    bottom->addWidget(edit);
    layout->addLayout(bottom);
    connect(edit, &QPushButton::clicked, this, [this] { EditRecordClick(); });
    return panel;
}

QWidget* TSquareForm::BuildMapDataTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* drawRow = new QHBoxLayout;
    QPushButton* numbers = NamedButton("GegevensPerUurhok", "Gegevens per uurhok", page);
    QPushButton* colours = NamedButton("AantalKmhokkenUurhok", "Aantal kmhokken/uurhok", page);
    m_bold = Check("Bold", "Bold", page);
    drawRow->addWidget(numbers);
    drawRow->addWidget(colours);
    drawRow->addWidget(m_bold);
    layout->addLayout(drawRow);
    connect(numbers, &QPushButton::clicked, this, [this] { DrawBlockData(false); });
    connect(colours, &QPushButton::clicked, this, [this] { DrawBlockData(true); });
    connect(m_bold, &QCheckBox::clicked, this, [this] { DrawBlockData(false); });

    auto* legend = new QGroupBox(QStringLiteral("Legenda"), page);
    legend->setObjectName(QStringLiteral("LegendaGroup"));
    auto* legendLayout = new QGridLayout(legend);
    const char* countNames[] = {"TaxaColor", "MonstersColor", "KmhokkenColor"};
    const char* countCaptions[] = {"Aantal Taxa", "Aantal Monsters", "Aantal kmhokken/uurhok"};
    for (int i = 0; i < 3; ++i) {
        m_countSamples[std::size_t(i)] = NamedLabel(countNames[i], "XXX", legend);
        m_countSamples[std::size_t(i)]->setCursor(Qt::PointingHandCursor);
        m_countSamples[std::size_t(i)]->installEventFilter(this);
        QFont bold = m_countSamples[std::size_t(i)]->font();
        bold.setBold(true);
        m_countSamples[std::size_t(i)]->setFont(bold);
        legendLayout->addWidget(m_countSamples[std::size_t(i)], i, 0);
        legendLayout->addWidget(
            NamedLabel((std::string(countNames[i]) + "Label").c_str(), countCaptions[i], legend), i,
            1);
    }
    const char* blockNames[] = {"Color1", "Color2", "Color3", "Color4"};
    const char* blockCaptions[] = {"1 kmhok/ uurhok", "2 kmhokken/ uurhok", "3 kmhokken/ uurhok",
                                   "Meer dan 3 kmhokken/ uurhok"};
    for (int i = 0; i < 4; ++i) {
        QLabel* square = NamedLabel(blockNames[i], "", legend);
        square->setFixedSize(18, 18);
        square->setFrameShape(QFrame::Box);
        square->setCursor(Qt::PointingHandCursor);
        square->installEventFilter(this);
        m_blockSquares[std::size_t(i)] = square;
        legendLayout->addWidget(square, 3 + i, 0);
        legendLayout->addWidget(
            NamedLabel((std::string(blockNames[i]) + "Label").c_str(), blockCaptions[i], legend),
            3 + i, 1);
    }
    legendLayout->addWidget(
        NamedLabel("KleurHint", "(Klik op de vakjes voor andere kleur)", legend), 7, 0, 1, 2);
    legendLayout->setColumnStretch(1, 1);
    layout->addWidget(legend);
    ShowCountColours();
    for (int i = 0; i < 4; ++i)
        PaintLabel(m_blockSquares[std::size_t(i)], m_blockColours[std::size_t(i)], false);

    QPushButton* saveLines = NamedButton("BewaarGegevens", "Bewaar gegevens als TSV-bestand", page);
    QPushButton* saveMap = NamedButton("BewaarKaart", "Bewaar de kaart", page);
    QPushButton* otherMap = NamedButton("AndereKaart", "Selecteer een andere kaart", page);
    layout->addWidget(saveLines);
    layout->addWidget(saveMap);
    layout->addWidget(otherMap);
    connect(saveLines, &QPushButton::clicked, this, [this] { SaveHourSquareLinesClick(); });
    connect(saveMap, &QPushButton::clicked, this, [this] { SaveMapClick(); });
    connect(otherMap, &QPushButton::clicked, this, [this] { SelectOtherMapClick(); });

    auto* blend = new QGroupBox(QStringLiteral("Kaarten"), page);
    blend->setObjectName(QStringLiteral("KaartenGroup"));
    auto* blendLayout = new QVBoxLayout(blend);
    m_mix = Radio("MixMaps", "Mix Kaarten", blend);
    m_combine = Radio("CombineMaps", "Combineer Kaarten", blend);
    m_overlayMaps = Radio("OverlayMaps", "Overlay Kaarten", blend);
    m_mix->setChecked(true);
    blendLayout->addWidget(m_mix);
    blendLayout->addWidget(m_combine);
    blendLayout->addWidget(m_overlayMaps);
    blendLayout->addWidget(
        NamedLabel("RatioLabel", "Mix Kaarten: Verhouding voorgrond / achtergrond", blend));
    m_ratio = new QSlider(Qt::Horizontal, blend);
    m_ratio->setObjectName(QStringLiteral("ScrollBar1"));
    m_ratio->setRange(0, 100);
    m_ratio->setValue(50);
    blendLayout->addWidget(m_ratio);
    layout->addWidget(blend);
    layout->addStretch();
    for (QRadioButton* button : {m_mix, m_combine, m_overlayMaps})
        connect(button, &QRadioButton::clicked, this, [this] { BlendAndShow(); });
    connect(m_ratio, &QSlider::valueChanged, this, [this] {
        if (m_mix->isChecked())
            BlendAndShow();
    });
    return page;
}

QWidget* TSquareForm::BuildDensityTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QPushButton* generate =
        NamedButton("GenereerTabel", "Genereer de tabel en toon de dichtheid", page);
    layout->addWidget(generate);
    connect(generate, &QPushButton::clicked, this, [this] { GenereerTabelClick(); });
    m_densityModel = new GridModel(this);
    m_densityView = GridView("HGrid", m_densityModel, page);
    m_densityView->setMinimumHeight(140);
    layout->addWidget(m_densityView, 1);
    m_densityProgress = NamedLabel("TellerLabel", "....", page);
    layout->addWidget(m_densityProgress);

    auto* schemes = new QGroupBox(QStringLiteral("Klassenindeling"), page);
    schemes->setObjectName(QStringLiteral("KlassenGroup"));
    auto* schemeLayout = new QVBoxLayout(schemes);
    const char* schemeNames[] = {"Klasse1", "Klasse2", "Klasse3"};
    const char* schemeCaptions[] = {"Klassegrenzen bij  0;  1;    5;   15;    35;   75;   ",
                                    "Klassegrenzen bij  0;  1;  10%;  20%;  30%;  40%  ",
                                    "Klassegrenzen bij  0;  1;  20%;  40%;  60%;  80%  "};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* button = Radio(schemeNames[i], schemeCaptions[i], schemes);
        button->setChecked(i == 0);
        schemeLayout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, i] { KlasseClick(i); });
    }
    layout->addWidget(schemes);

    auto* colours = new QGroupBox(QStringLiteral("Kleuren van Klassen en Raster"), page);
    colours->setObjectName(QStringLiteral("KleurenGroup"));
    auto* colourLayout = new QGridLayout(colours);
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "K" + QByteArray::number(i);
        QLabel* swatch = NamedLabel(name.constData(), "", colours);
        swatch->setFixedSize(28, 20);
        swatch->setFrameShape(QFrame::Box);
        // K2 and K4 follow from the others.
        if (i != 2 && i != 4) {
            swatch->setCursor(Qt::PointingHandCursor);
            swatch->installEventFilter(this);
        }
        m_densitySwatches[std::size_t(i)] = swatch;
        colourLayout->addWidget(swatch, 0, i);
    }
    m_rasterSwatch = NamedLabel("Raster", "", colours);
    m_rasterSwatch->hide();
    colourLayout->setColumnStretch(6, 1);
    QPushButton* saveColours = NamedButton("BewaarKleuren", "Bewaar gekozen kleuren", colours);
    colourLayout->addWidget(saveColours, 1, 0, 1, 7);
    connect(saveColours, &QPushButton::clicked, this, [this] {
        squares::StoreDensityColours(core::CurrentSettings(), m_densityColours, m_rasterColour);
    });
    layout->addWidget(colours);

    auto* fontRow = new QHBoxLayout;
    QPushButton* font = NamedButton("EcoFontbtn", "Kies font in kaartjes", page);
    m_ecoFont = NamedLabel("EcoFont", "Font Ecogroepen", page);
    m_legendFont = m_ecoFont->font();
    fontRow->addWidget(font);
    fontRow->addWidget(m_ecoFont);
    fontRow->addStretch();
    layout->addLayout(fontRow);
    connect(font, &QPushButton::clicked, this, [this] { EcoFontClick(); });
    return page;
}

// ---------------------------------------------------------------- showing and closing

int TSquareForm::Run() {
    ShowForm();
    exec();
    return m_editLocationId;
}

void TSquareForm::ShowForm() {
    core::DatabaseStore& store = m_session.Store();
    const core::Settings& settings = core::CurrentSettings();
    m_editLocationId = 0;
    LoadCalibratedMap(store.MapName());
    m_busy = false;
    m_busyNotice->hide();
    m_beginJaar->setText(settings.beginJaar);
    m_eindJaar->setText(settings.eindJaar);
    m_periode->setChecked(store.periodFilterOn);
    ShowTotals();
    if (m_species->count() == 0)
        ResetSquareInfo();
    // The density table is built anew after each showing; its colours are the configuration's.
    m_density = squares::DensityTable();
    m_densityGenerated = false;
    ShowDensityTable();
    m_densityColours = squares::DensityColoursOf(settings);
    m_rasterColour = squares::RasterColourOf(settings);
    ShowDensityColours();
    TabChange();
}

void TSquareForm::ShowTotals() {
    core::DatabaseStore& store = m_session.Store();
    if (!store.IsOpen())
        return;
    const auto [km, hour] = store.SquareTotals();
    m_totalKm->setText(ResStr(squares::rsSquareTotalKmSquares) + QString::number(km));
    m_totalHour->setText(ResStr(squares::rsSquareTotalHourSquares) + QString::number(hour));
}

void TSquareForm::done(int result) {
    m_busy = false;
    m_busyNotice->hide();
    QDialog::done(result);
}

const squares::SquareRecords& TSquareForm::Records() {
    if (m_recordsStale) {
        const BusyCursor busy;
        core::DatabaseStore& store = m_session.Store();
        if (store.IsOpen())
            m_records.Read(store.Locations(), store.Samples());
        else
            m_records.Clear();
        m_recordsStale = false;
    }
    return m_records;
}

// ---------------------------------------------------------------- the map

bool TSquareForm::LoadCalibratedMap(const QString& fileName) {
    QImage image;
    bool loaded = false;
    try {
        // The name comes from the database's settings: only a file in the maps folder.
        loaded =
            core::IsPlainFileName(fileName) && core::LoadImage(image, core::MapsDir() + fileName);
    } catch (const core::Error& e) {
        core::UserPrompts().Message(e.Message(), core::MessageKind::Error);
    }
    if (loaded) {
        m_plain = image.convertToFormat(QImage::Format_RGB888);
        m_working = m_plain;
        m_background = QImage();
        m_overlay = QImage();
        m_panel->ShowFullSize(&m_working);
        m_panel->SetImagePosition({0, 0});
        setWindowTitle(fileName);
    }
    std::optional<squares::SquareMapCalibration> calibration =
        loaded ? squares::SquareMapCalibration::FromFileName(fileName, m_plain.size())
               : std::nullopt;
    if (!calibration) {
        core::UserPrompts().Message(ResStr(squares::rsSquareMapNoCoordinates) + QLatin1Char('\n') +
                                        ResStr(squares::rsSquareMapOpenAnother),
                                    core::MessageKind::Warning);
        return false;
    }
    m_calibration = calibration;
    return true;
}

void TSquareForm::ShowWorking() {
    m_panel->ShowFullSize(&m_working);
}

void TSquareForm::ImagePointer(QPoint pixel) {
    const bool inside = pixel.x() >= 4 && pixel.y() >= 4 && pixel.x() < m_working.width() - 4 &&
                        pixel.y() < m_working.height() - 4;
    const std::optional<QPoint> square =
        inside && m_calibration ? squares::SquareAt(*m_calibration, QPointF(pixel)) : std::nullopt;
    m_mouseSquare->setText(square ? QStringLiteral("%1-%2").arg(square->x()).arg(square->y())
                                  : QString());
}

void TSquareForm::ImageLeftPress(QPoint pixel) {
    if (m_busy || !m_calibration)
        return;
    const std::optional<QPoint> square = squares::SquareAt(*m_calibration, QPointF(pixel));
    if (!square)
        return;
    m_kmx->setText(squares::KmXText(square->x()));
    m_kmy->setText(squares::KmYText(square->y()));
    GenereerInfoClick();
}

void TSquareForm::LetEventsRun() {
    // The map is repainted; clicks and keys wait until the pass is done, so that nothing
    // changes the map or the records a pass is walking.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSquareForm::ShowBusy(bool busy) {
    ShowBusyNotice(m_busyNotice, busy);
}

void TSquareForm::BusyNoticeClick() {
    m_busy = false;
    ShowBusy(false);
    m_species->setEnabled(true);
    m_working = m_plain;
    ShowWorking();
}

// ---------------------------------------------------------------- the square information

squares::SquareKind TSquareForm::CurrentKind() const {
    return m_kmhok->isChecked() ? SquareKind::Km : SquareKind::Hour;
}

squares::SquareOptions TSquareForm::CurrentOptions() {
    squares::SquareOptions options;
    ecology::EcologyData& ecology = m_session.Ecology();
    options.currentNames = m_currentNames->isChecked() ? &ecology.taxaList : nullptr;
    options.knownNames = m_notInList->isChecked() ? &ecology.searchList : nullptr;
    options.ignoreDoubtful = m_doubtful->isChecked();
    options.ignoreVarieties = m_varieties->isChecked();
    options.ignoreNoDesmids = m_noDesmids->isChecked();
    options.periodOn = m_periode->isChecked();
    options.beginYear = squares::WholeNumber(m_beginJaar->text()).value_or(0);
    options.endYear = squares::WholeNumber(m_eindJaar->text()).value_or(0);
    return options;
}

bool TSquareForm::CheckPeriod() {
    core::Settings& settings = core::CurrentSettings();
    if (m_periode->isChecked() &&
        (!squares::WholeNumber(m_beginJaar->text()) || !squares::WholeNumber(m_eindJaar->text()))) {
        core::UserPrompts().Message(ResStr(squares::rsSquarePeriodWrong),
                                    core::MessageKind::Warning);
        m_periode->setChecked(false);
        m_session.Store().periodFilterOn = false;
        return false;
    }
    settings.beginJaar = m_beginJaar->text();
    settings.eindJaar = m_eindJaar->text();
    m_session.Store().periodFilterOn = m_periode->isChecked();
    return true;
}

void TSquareForm::PeriodeClick() {
    if (!CheckPeriod())
        return;
    ShowTotals();
    if (m_tabs->currentIndex() == 3)
        return;
    if (m_tabs->currentIndex() == 2)
        DrawBlockData(m_lastBlockColourMode);
    else
        GenereerInfoClick();
}

void TSquareForm::ResetSquareInfo() {
    m_taxaCount->setText(ResStr(squares::rsSquareTaxaCount));
    m_samplesCount->setText(ResStr(squares::rsSquareSamplesCount));
    m_kmSquaresCount->setText(ResStr(squares::rsSquareKmSquaresCount));
    m_visits = squares::VisitsGrid({});
    m_visitsModel->SetGrid(&m_visits);
    m_visitsView->setColumnHidden(squares::vcId, true);
    m_visitsView->setVisible(false);
    m_visitCount->setText(ResStr(squares::rsSquareVisitsCount) + QLatin1Char('0'));
    m_shownLocationId = 0;
    for (QLineEdit* edit :
         {m_visitLocation, m_visitDate, m_visitSquare, m_visitRemark, m_visitObserver})
        edit->clear();
    m_visitSamples = squares::VisitSamplesGrid();
    m_visitSamplesModel->SetGrid(&m_visitSamples);
    m_visitSamplesCount->setText(ResStr(squares::rsSquareVisitSamples));
}

void TSquareForm::GenereerInfoClick() {
    if (m_busy || !CheckPeriod())
        return;
    const SquareKind kind = CurrentKind();
    m_species->clear();
    ResetSquareInfo();
    m_species->setVisible(false);
    m_busy = true;
    ShowBusy(true);
    LetEventsRun();
    const squares::SquareRecords& records = Records();
    const std::optional<squares::SquareInfo> info =
        squares::ComputeSquareInfo(records, kind, m_kmx->text(), m_kmy->text(), CurrentOptions());
    if (!info) {
        // An edit that holds no number (emptied with backspace).
        const QString bad = squares::WholeNumber(m_kmx->text()) ? m_kmy->text() : m_kmx->text();
        m_busy = false;
        ShowBusy(false);
        m_species->setVisible(true);
        core::UserPrompts().Message(core::ResStr(core::rsNotAnInteger).arg(bad),
                                    core::MessageKind::Error);
        return;
    }
    m_working = m_plain;
    if (m_calibration && !m_working.isNull()) {
        squares::DrawSquareOutline(m_working, *m_calibration, kind, info->square.x, info->square.y);
        // A square typed in that lies out of view is brought to the middle of the panel.
        const double half = kind == SquareKind::Km ? 0.5 : 2.5;
        const std::optional<int> column = m_calibration->Column(info->square.x + half, 0);
        const std::optional<int> row = m_calibration->Row(info->square.y + half, 0);
        if (column && row) {
            const QPoint shown = QPoint(*column, *row) + m_panel->ImagePosition();
            if (!m_panel->rect().adjusted(20, 20, -20, -20).contains(shown))
                m_panel->SetImagePosition(
                    QPoint(m_panel->width() / 2 - *column, m_panel->height() / 2 - *row));
        }
    }
    ShowWorking();
    // Rewritten only when the choice changed them (an hour-square): the key that asked for
    // the computation still acts on the edit as the user left it.
    if (m_kmx->text() != info->square.xText)
        m_kmx->setText(info->square.xText);
    if (m_kmy->text() != info->square.yText)
        m_kmy->setText(info->square.yText);
    m_currentCode = info->square.code;
    ShowSquareInfo(*info);
    m_species->setVisible(true);
    m_busy = false;
    ShowBusy(false);
}

void TSquareForm::ShowSquareInfo(const squares::SquareInfo& info) {
    m_species->addItems(info.pass.species);
    ShowHints(info.pass);
    m_taxaCount->setText(ResStr(squares::rsSquareTaxaCount) +
                         QString::number(info.pass.species.size()));
    m_samplesCount->setText(ResStr(squares::rsSquareSamplesCount) +
                            QString::number(info.pass.visits.size()));
    m_kmSquaresCount->setText(ResStr(squares::rsSquareKmSquaresCount) +
                              QString::number(info.pass.kmSquares.size()));
    m_visits = info.visits;
    m_visitsModel->SetGrid(&m_visits);
    m_visitsView->setColumnHidden(squares::vcId, true);
    FitGridColumns(m_visitsView);
    m_byDate->setChecked(true);
    m_visitCount->setText(ResStr(squares::rsSquareVisitsCount) +
                          QString::number(info.pass.visits.size()));
    m_visitsView->setVisible(m_visits.RowCount() > 1);
    if (m_visits.RowCount() > 1) {
        m_visitsView->selectRow(0);
        ShowVisitRow(1);
    }
}

void TSquareForm::ShowHints(const squares::SquarePass& pass) {
    auto hint = [](QCheckBox* box, const QStringList& lines) {
        box->setToolTip(box->isChecked() ? lines.join(QLatin1Char('\n')) : QString());
    };
    hint(m_currentNames, pass.currentNamesHint);
    hint(m_notInList, pass.notInListHint);
    hint(m_doubtful, pass.doubtfulHint);
}

void TSquareForm::SortVisitsClick(bool byLocation) {
    squares::SortVisits(m_visits, byLocation);
    m_visitsModel->SetGrid(&m_visits);
    m_visitsView->setColumnHidden(squares::vcId, true);
}

void TSquareForm::ShowVisitRow(int row) {
    if (row < 1 || row >= m_visits.RowCount())
        return;
    const int id = m_visits.Cell(squares::vcId, row).toInt();
    const std::optional<squares::VisitDetails> visit = squares::VisitOf(Records(), id);
    if (!visit)
        return;
    m_shownLocationId = id;
    m_visitLocation->setText(visit->location);
    m_visitDate->setText(visit->date);
    m_visitSquare->setText(visit->kmSquare);
    m_visitRemark->setText(visit->remark);
    m_visitObserver->setText(visit->observer);
    m_visitSamples = visit->samples;
    m_visitSamplesModel->SetGrid(&m_visitSamples);
    FitGridColumns(m_visitSamplesView);
    m_visitSamplesCount->setText(ResStr(squares::rsSquareVisitSamples) +
                                 QString::number(m_visitSamples.RowCount() - 1));
}

void TSquareForm::EditRecordClick() {
    m_editLocationId = m_shownLocationId;
    accept();
}

void TSquareForm::TabChange() {
    m_views->setCurrentIndex(m_tabs->currentIndex() == 1 ? 1 : 0);
}

// ---------------------------------------------------------------- keys and clicks

bool TSquareForm::SquareEditKey(QLineEdit* edit, QKeyEvent* event) {
    // A key while both edits hold three characters computes the square as the edits are
    // before the key.
    // Enter computes it too, whatever the edits hold.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter ||
        (!IsNavigationKey(event->key()) && m_kmx->text().size() == 3 && m_kmy->text().size() == 3))
        GenereerInfoClick();
    return !DigitEditTakes(edit, event);
}

bool TSquareForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_kmx || watched == m_kmy)
            return SquareEditKey(static_cast<QLineEdit*>(watched), key);
        if (watched == m_beginJaar || watched == m_eindJaar)
            return !DigitEditTakes(static_cast<QLineEdit*>(watched), key);
    } else if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_busyNotice) {
            BusyNoticeClick();
            return true;
        }
        for (int i = 0; i < 3; ++i)
            if (watched == m_countSamples[std::size_t(i)]) {
                ChooseCountColour(i);
                return true;
            }
        for (int i = 0; i < 6; ++i)
            if (watched == m_densitySwatches[std::size_t(i)]) {
                DensitySwatchClick(i);
                return true;
            }
        for (int i = 0; i < 4; ++i)
            if (watched == m_blockSquares[std::size_t(i)]) {
                ChooseBlockColour(i);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TSquareForm::ShowCountColours() {
    for (int i = 0; i < 3; ++i)
        PaintLabel(m_countSamples[std::size_t(i)], m_countColours[std::size_t(i)], true);
    PaintLabel(m_taxaCount, m_countColours[0], true);
    PaintLabel(m_samplesCount, m_countColours[1], true);
    PaintLabel(m_kmSquaresCount, m_countColours[2], true);
}

void TSquareForm::ChooseCountColour(int which) {
    QColor& colour = m_countColours[std::size_t(which)];
    if (const std::optional<core::TColor> chosen =
            core::UserPrompts().ChooseColor(core::FromQColor(colour)))
        colour = core::ToQColor(*chosen);
    ShowCountColours();
}

void TSquareForm::ChooseBlockColour(int which) {
    QColor& colour = m_blockColours[std::size_t(which)];
    if (const std::optional<core::TColor> chosen =
            core::UserPrompts().ChooseColor(core::FromQColor(colour)))
        colour = core::ToQColor(*chosen);
    PaintLabel(m_blockSquares[std::size_t(which)], colour, false);
}

// ---------------------------------------------------------------- whole-database drawings

void TSquareForm::NewWholeDatabaseDrawing() {
    m_background = m_plain;
    m_working = m_background;
    ShowWorking();
    m_overlay = squares::NewOverlay(m_plain.size());
}

void TSquareForm::BlendAndShow() {
    if (m_background.isNull() || m_overlay.isNull())
        return;
    const squares::BlendMode mode = m_mix->isChecked()       ? squares::BlendMode::Mix
                                    : m_combine->isChecked() ? squares::BlendMode::Combine
                                                             : squares::BlendMode::Overlay;
    const double ratio = m_mix->isChecked() ? m_ratio->value() / 100.0 : 0.0;
    m_working = squares::BlendMaps(m_background, m_overlay, mode, ratio);
    ShowWorking();
}

void TSquareForm::DrawBlockData(bool colourMode) {
    if (!CheckPeriod())
        return;
    m_lastBlockColourMode = colourMode;
    if (!m_calibration || m_plain.isNull()) {
        core::UserPrompts().Message(ResStr(squares::rsSquareMapNoCoordinates) + QLatin1Char('\n') +
                                        ResStr(squares::rsSquareMapOpenAnother),
                                    core::MessageKind::Warning);
        return;
    }
    m_hourSquareLines.clear();
    m_species->setVisible(false);
    NewWholeDatabaseDrawing();
    ShowBusy(true);
    LetEventsRun();
    squares::BlockStyle style;
    style.colourMode = colourMode;
    style.blockColours = m_blockColours;
    style.taxaColour = m_countColours[0];
    style.samplesColour = m_countColours[1];
    style.kmSquaresColour = m_countColours[2];
    style.bold = m_bold->isChecked();
    const squares::SquareRecords& records = Records();
    // The map fills in while the pass runs: blended and shown after a block, at most every
    // tenth of a second (a blend of a large map takes longer than a block).
    m_lastBlend = QDateTime::currentMSecsSinceEpoch();
    m_hourSquareLines =
        squares::DrawBlockData(m_overlay, records.Order(SquareKind::Hour), *m_calibration, style,
                               CurrentOptions(), records.LocationNames(), [this] {
                                   const qint64 now = QDateTime::currentMSecsSinceEpoch();
                                   if (now - m_lastBlend < kBlendInterval)
                                       return;
                                   BlendAndShow();
                                   LetEventsRun();
                                   m_lastBlend = QDateTime::currentMSecsSinceEpoch();
                               });
    ShowBusy(false);
    BlendAndShow();
    m_species->clear();
    m_species->setVisible(true);
    ResetSquareInfo();
}

// ---------------------------------------------------------------- the density map

void TSquareForm::ShowDensityTable() {
    m_densityGrid = core::Grid(4, int(m_density.rows.size()) + 1);
    m_densityGrid.SetRow(0, {QStringLiteral("Nr"), QStringLiteral("X-coord"),
                             QStringLiteral("Y-coord"), QStringLiteral("Taxa")});
    for (std::size_t i = 0; i < m_density.rows.size(); ++i) {
        const squares::DensityRow& row = m_density.rows[i];
        m_densityGrid.SetRow(
            int(i) + 1, {QString::number(i + 1), row.xText, row.yText, QString::number(row.taxa)});
    }
    m_densityModel->SetGrid(&m_densityGrid);
}

void TSquareForm::GenereerTabelClick() {
    if (!CheckPeriod())
        return;
    m_density = squares::DensityTable();
    ShowDensityTable();
    ShowBusy(true);
    LetEventsRun();
    const squares::SquareRecords& records = Records();
    const squares::SquareOptions options = CurrentOptions();
    qint64 shown = 0;
    const auto progress = [this, &shown](int k, int n) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - shown < kBlendInterval)
            return;
        shown = now;
        m_densityProgress->setText(QStringLiteral("%1/ %2").arg(k).arg(n));
        LetEventsRun();
    };
    core::Dataset& coordinates = m_session.Store().SquareCoordinates();
    try {
        m_density =
            coordinates.Active()
                ? squares::DensityFromSquareTable(squares::ReadSquareCoordinates(coordinates),
                                                  records.Order(SquareKind::Km), options,
                                                  records.LocationNames(), progress)
                : squares::DensityFromSamples(records.Order(SquareKind::Km), options,
                                              records.LocationNames(), progress);
    } catch (const core::Error& e) {
        ShowBusy(false);
        core::UserPrompts().Message(e.Message(), core::MessageKind::Error);
        return;
    }
    ShowBusy(false);
    ShowDensityTable();
    m_densityProgress->setText(QStringLiteral("%1/ %1").arg(qsizetype(m_density.rows.size())));
    m_densityGenerated = true;
    DrawDensityMap();
}

void TSquareForm::DrawDensityMap() {
    if (!m_densityGenerated || !CheckPeriod())
        return;
    if (!m_calibration || m_plain.isNull()) {
        core::UserPrompts().Message(ResStr(squares::rsSquareMapNoCoordinates) + QLatin1Char('\n') +
                                        ResStr(squares::rsSquareMapOpenAnother),
                                    core::MessageKind::Warning);
        return;
    }
    m_lastBlockColourMode = false;
    m_hourSquareLines.clear();
    m_species->setVisible(false);
    NewWholeDatabaseDrawing();
    ShowBusy(true);
    const squares::DensityDrawing drawing =
        squares::DrawDensityMap(m_overlay, *m_calibration, m_density, m_bounds, m_densityColours);
    m_densityCounters = drawing.counters;
    squares::DrawDensityLegend(m_overlay, m_bounds, m_densityColours, m_densityCounters,
                               m_density.highest, m_legendFont,
                               m_ecoFont->palette().color(QPalette::WindowText));
    BlendAndShow();
    ShowBusy(false);
    m_species->clear();
    m_species->setVisible(true);
    ResetSquareInfo();
    if (drawing.badRow)
        core::UserPrompts().Message(core::ResStr(core::rsNotAnInteger).arg(drawing.badText),
                                    core::MessageKind::Error);
}

void TSquareForm::KlasseClick(int scheme) {
    m_bounds = squares::DensityScheme(scheme);
    DrawDensityMap();
}

void TSquareForm::ShowDensityColours() {
    for (int i = 0; i < 6; ++i)
        PaintLabel(m_densitySwatches[std::size_t(i)], m_densityColours[std::size_t(i)], false);
    PaintLabel(m_rasterSwatch, m_rasterColour, false);
}

void TSquareForm::DensitySwatchClick(int which) {
    auto choose = [this](int k) {
        QColor& colour = m_densityColours[std::size_t(k)];
        if (const std::optional<core::TColor> chosen =
                core::UserPrompts().ChooseColor(core::FromQColor(colour)))
            colour = core::ToQColor(*chosen);
    };
    if (which == 3) {
        choose(3);
        m_densityColours = squares::RampFromMiddle(m_densityColours);
    } else {
        if (which == 1 || which == 5)
            choose(which);
        m_densityColours = squares::RampFromEnds(m_densityColours);
        if (which == 0)
            choose(0);
    }
    ShowDensityColours();
    DrawDensityMap();
}

void TSquareForm::EcoFontClick() {
    if (const std::optional<QFont> chosen = core::UserPrompts().ChooseFont(m_legendFont)) {
        m_legendFont = *chosen;
        m_ecoFont->setFont(m_legendFont);
    }
    DrawDensityMap();
}

// ---------------------------------------------------------------- saving and other maps

void TSquareForm::SaveAs(const QString& proposed, const QString& filter, const QString& extension,
                         const std::function<void(const QString&)>& write) {
    const QString path = ChooseFileToWrite(QString(), m_saveFolder + proposed, filter, extension);
    if (path.isEmpty())
        return;
    m_saveFolder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    try {
        const BusyCursor busy;
        write(path);
    } catch (const core::Error& e) {
        core::UserPrompts().Message(e.Message(), core::MessageKind::Error);
    }
}

void TSquareForm::SaveSpeciesListClick() {
    if (m_species->count() == 0) {
        core::UserPrompts().Message(ResStr(squares::rsSquareEmptyListSave),
                                    core::MessageKind::Information);
        return;
    }
    QStringList lines;
    for (int i = 0; i < m_species->count(); ++i)
        lines << m_species->item(i)->text();
    SaveAs(squares::SpeciesListFileName(CurrentKind(), m_currentCode),
           ResStr(squares::rsSquareTsvFilter), QStringLiteral(".tsv"),
           [&lines](const QString& path) { squares::SaveTextLines(path, lines); });
}

void TSquareForm::SaveHourSquareLinesClick() {
    SaveAs(squares::HourSquareLinesFileName(m_session.Store().Name()),
           ResStr(squares::rsSquareTsvFilter), QStringLiteral(".tsv"),
           [this](const QString& path) { squares::SaveTextLines(path, m_hourSquareLines); });
}

void TSquareForm::SaveMapClick() {
    SaveAs(squares::MapFileName(m_session.Store().Name()), ResStr(squares::rsSquareMapFilter),
           QStringLiteral(".bmp"), [this](const QString& path) {
               // The shown image is written as a BMP file whatever the name's extension.
               const bool bmp =
                   QFileInfo(path).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
               core::SaveImage(m_working, bmp ? path : path + QStringLiteral(".bmp"));
           });
}

void TSquareForm::SelectOtherMapClick() {
    const QString path = core::UserPrompts().ChooseOpenFile(
        QString(), core::MapsDir(),
        QStringLiteral("Image files (bmp, jpg, png) (*.bmp *.jpg *.png);;All files (*)"));
    if (path.isEmpty())
        return;
    const QString fileName = QFileInfo(path).fileName();
    // The database keeps the map by its name in the maps folder.
    if (QFileInfo(path).canonicalPath() != QDir(core::MapsDir()).canonicalPath()) {
        core::UserPrompts().Message(
            ResStr(squares::rsSquareMapNotInMaps).arg(QDir::toNativeSeparators(core::MapsDir())),
            core::MessageKind::Warning);
        return;
    }
    // A map without coordinates is shown but does not become the database's map (as in the
    // dot-map window, which could not draw on it).
    if (!LoadCalibratedMap(fileName))
        return;
    m_session.Store().SetMapName(fileName);
    core::Settings& settings = core::CurrentSettings();
    settings.distMapLeft = 0;
    settings.distMapTop = 0;
}

} // namespace velmora::ui
