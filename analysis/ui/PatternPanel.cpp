/*
 * Builds the floating Pattern Index panel and its Pattern Key entry panel over the PatKey dataset.
 * The main panel shows the keys in a grid, shows the chosen key's line, collects four index
 * options and starts the index generation; the entry panel adds and deletes keys. The grid's cells
 * are editable only while the entry panel is open: New/Edit turns editing on, Close turns it off
 * and Toggle matches it to the entry panel. Each command goes through Run, which shows a standard
 * exception as a message instead of passing it on.
 */
#include "analysis/ui/PatternPanel.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "analysis/PatternKeyTable.h"
#include "analysis/ui/GridClicks.h"
#include "analysis/ui/TPatternIndex.h"
#include "ui/DataSetTableModel.h"
#include "ui/QtText.h"

namespace hadr::ui {

namespace {

QPushButton* NewButton(const char* caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Every option box starts checked, so all four options are on until unticked.
QCheckBox* NewBox(const char* caption, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(true);
    return box;
}

// The key characters the help panel offers, with their labels.
struct KeyCharacter {
    char character;
    const char* label;
    const char* name;
};
// The six entries become the help panel's clickable rows in this order, each appending its
// character to the key box.
constexpr KeyCharacter kKeyCharacters[] = {
    {'>', "uppercase character", "UpperLabel"}, {'<', "lowercase character", "LowerLabel"},
    {'?', "ignore character", "IgnoreLabel"},   {'*', "any group between > and literal", "GroupLabel"},
    {'(', "numerals 0 to 9", "NumeralLabel"},   {'@', "activity tag (end)", "TagLabel"},
};

}  // namespace

PatternPanel::PatternPanel(AnalysisContext& context, QWidget* parent)
    : FloatingPanel(QStringLiteral("Pattern Index"), QStringLiteral("PatternPanel"), parent),
      m_context(context),
      m_grid(new QTableView(this)),
      m_model(new DataSetTableModel(this)),
      m_display(new QLineEdit(this)) {
    QGridLayout* content = Content();
    m_grid->setObjectName(QStringLiteral("PatKeyGrid"));
    m_grid->setModel(m_model);
    SetUpGrid(*m_grid, QAbstractItemView::SingleSelection);
    m_grid->setMinimumSize(430, 180);
    connect(m_grid->verticalHeader(), &QHeaderView::sectionClicked, this, &PatternPanel::IndicatorClick);
    // Moving the grid's current row moves the dataset with it, so the dataset's current record
    // follows the selection.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) m_model->MoveToRow(current.row());
            });
    // A refused edit's message is shown through the user interface.
    connect(m_model, &DataSetTableModel::EditRefused, this,
            [this](const QString& message) { m_context.ui.ShowMessage(FromQt(message)); });
    // The grid starts read-only; New/Edit makes it editable.
    SetKeysEditable(false);
    content->addWidget(m_grid, 0, 0, 1, 4);

    m_display->setObjectName(QStringLiteral("PatternDisplay"));
    m_display->setReadOnly(true);
    content->addWidget(m_display, 1, 0, 1, 4);

    m_subject = NewBox("Referred Subject", "ReferredSubjectBox", this);
    m_rawData = NewBox("Raw Data", "RawDataBox", this);
    m_disposition = NewBox("Disposition Data", "DispositionDataBox", this);
    m_clearIndex = NewBox("Clear Current Index", "ClearCurrentIndexBox", this);
    content->addWidget(m_subject, 2, 0);
    content->addWidget(m_rawData, 2, 1);
    content->addWidget(m_disposition, 2, 2);
    content->addWidget(m_clearIndex, 2, 3);

    QPushButton* clear = NewButton("Clear Selection", "ClearSelectionButton", this);
    QPushButton* newEdit = NewButton("New/Edit", "NewEditButton", this);
    QPushButton* generate = NewButton("Generate Index", "GenerateIndexButton", this);
    QPushButton* close = NewButton("Close", "ClosePatternButton", this);
    connect(clear, &QPushButton::clicked, this, &PatternPanel::ClearSelectionClick);
    connect(newEdit, &QPushButton::clicked, this, &PatternPanel::NewEditClick);
    connect(generate, &QPushButton::clicked, this, &PatternPanel::GenerateIndexClick);
    // Close only hides the panel; its dataset and boxes stay as they are for the next Toggle.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    content->addWidget(clear, 3, 0);
    content->addWidget(newEdit, 3, 1);
    content->addWidget(generate, 3, 2);
    content->addWidget(close, 3, 3);

    // The entry panel gets this panel's parent, not this panel, as its own, and is placed to the
    // right of it.
    m_keyEntry = new KeyEntryPanel(context, *this, parent);
    SetPlace({40, 70});
    m_keyEntry->SetPlace({600, 70});
}

PatternPanel::~PatternPanel() {
    // The model is detached from PatKey before the panel and its child model are destroyed.
    m_model->SetDataSet(nullptr);
}

void PatternPanel::SetKeysEditable(bool editable) {
    // Rebinding the model sets the three shown columns and whether each can be edited.
    m_model->SetDataSet(
        &m_context.data.PatKey,
        {{"PatName", QString(), editable}, {"PatChar", QString(), editable}, {"Selected", QString(), editable}});
}

void PatternPanel::Toggle() {
    if (!isHidden()) {
        hide();
        return;
    }
    // A failed open shows its message, and the panel is still shown afterwards.
    Run([this] {
        OpenPatternPanel(m_context.data.PatKey);
        SetKeysEditable(!m_keyEntry->isHidden());
    });
    ShowPanel();
}

void PatternPanel::IndicatorClick(int row) {
    // While the entry panel is open, row indicator clicks do nothing, so they cannot change the
    // keys' selection.
    if (!m_keyEntry->isHidden()) return;
    Run([this, row] {
        m_model->MoveToRow(row);
        // When SelectPatternKey gives no line, the display keeps its previous text.
        if (const std::optional<std::string> line = SelectPatternKey(m_context.data.PatKey, m_context.ui))
            m_display->setText(ToQt(*line));
    });
}

void PatternPanel::ClearSelectionClick() {
    Run([this] {
        ClearKeySelection(m_context.data.PatKey);
        m_display->clear();
    });
}

void PatternPanel::NewEditClick() {
    SetKeysEditable(true);
    m_keyEntry->ShowPanel();
}

PatternIndexOptions PatternPanel::Options() const {
    PatternIndexOptions options;
    options.referredSubject = m_subject->isChecked();
    options.rawData = m_rawData->isChecked();
    options.dispositionData = m_disposition->isChecked();
    options.clearCurrentIndex = m_clearIndex->isChecked();
    return options;
}

void PatternPanel::GenerateIndexClick() {
    Run([this] {
        // The options are read from the boxes at the moment of the click.
        const PatternIndexResult result =
            GeneratePatternIndex(m_context.data, m_context.values.dataFolder, m_context.fs, m_context.ui, Options());
        // A run that did not happen leaves the panel open with its display as it was.
        if (!result.ran) return;
        hide();
        m_display->clear();
        // The index window opens over this panel's top-level window.
        OpenPatternIndexWindow(m_context, window());
    });
}

// Only std::exception and its kinds are caught; anything else passes to the caller.
void PatternPanel::Run(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        m_context.ui.ShowMessage(error.what());
    }
}

KeyEntryPanel::KeyEntryPanel(AnalysisContext& context, PatternPanel& owner, QWidget* parent)
    : FloatingPanel(QStringLiteral("Pattern Key"), QStringLiteral("KeyEntryPanel"), parent),
      m_context(context),
      m_owner(owner),
      m_name(new QLineEdit(this)),
      m_key(new QLineEdit(this)),
      m_addKey(NewButton("Add Key", "AddKeyButton", this)) {
    QGridLayout* content = Content();
    content->addWidget(new QLabel(QStringLiteral("Enter Pattern Key or Activity Tag Name:"), this), 0, 0, 1, 3);
    m_name->setObjectName(QStringLiteral("PatNameBox"));
    // The name box takes at most 20 characters, the key box at most 75.
    m_name->setMaxLength(20);
    content->addWidget(m_name, 1, 0, 1, 3);
    content->addWidget(new QLabel(QStringLiteral("Enter New Pattern Key Characters:"), this), 2, 0, 1, 3);
    m_key->setObjectName(QStringLiteral("PatCharBox"));
    m_key->setMaxLength(75);
    // The panel filters the key box's focus events to switch Add Key on and off.
    m_key->installEventFilter(this);
    content->addWidget(m_key, 3, 0, 1, 3);

    auto* help = new QFrame(this);
    help->setObjectName(QStringLiteral("PatternHelpPanel"));
    help->setFrameShape(QFrame::StyledPanel);
    auto* helpLayout = new QGridLayout(help);
    helpLayout->addWidget(new QLabel(QStringLiteral("Pattern characters: "), help), 0, 0, 1, 2);
    int row = 1;
    for (const KeyCharacter& k : kKeyCharacters) {
        auto* label = new QPushButton(
            QString(QChar::fromLatin1(k.character)) + QStringLiteral("   ") + QString::fromLatin1(k.label), help);
        label->setObjectName(QLatin1String(k.name));
        label->setFlat(true);
        label->setStyleSheet(QStringLiteral("text-align: left;"));
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &QPushButton::clicked, this, [this, c = k.character] { AppendKeyCharacter(c); });
        helpLayout->addWidget(label, row++, 0, 1, 2);
    }
    content->addWidget(help, 4, 0, 1, 3);

    QPushButton* deleteKey = NewButton("Delete Key", "DeleteKeyButton", this);
    QPushButton* close = NewButton("Close", "CloseKeyEntryButton", this);
    connect(m_addKey, &QPushButton::clicked, this, &KeyEntryPanel::AddKeyClick);
    connect(deleteKey, &QPushButton::clicked, this, &KeyEntryPanel::DeleteKeyClick);
    connect(close, &QPushButton::clicked, this, &KeyEntryPanel::CloseClick);
    content->addWidget(m_addKey, 5, 0);
    content->addWidget(deleteKey, 5, 1);
    content->addWidget(close, 5, 2);
    // Add Key starts disabled and is turned on when the key box gains focus.
    m_addKey->setEnabled(false);
}

bool KeyEntryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_key) {
        if (event->type() == QEvent::FocusIn) m_addKey->setEnabled(true);
        // On leaving the key box, Add Key stays on only if AddKeyEnabled accepts the name and key
        // as typed.
        if (event->type() == QEvent::FocusOut)
            m_addKey->setEnabled(AddKeyEnabled(FromQt(m_name->text()), FromQt(m_key->text())));
    }
    return FloatingPanel::eventFilter(watched, event);
}

void KeyEntryPanel::AddKeyClick() {
    // The key is added from the name and key boxes as they read now; its checks and messages are
    // AddPatternKey's.
    Run([this] { AddPatternKey(m_context.data.PatKey, FromQt(m_name->text()), FromQt(m_key->text()), m_context.ui); });
}

void KeyEntryPanel::DeleteKeyClick() {
    Run([this] { DeleteCurrentKey(m_context.data.PatKey); });
}

void KeyEntryPanel::CloseClick() {
    // Editing is switched off and the panel hidden even when bringing PatKey to browse mode fails.
    Run([this] { m_context.data.PatKey.CheckBrowseMode(); });
    m_owner.SetKeysEditable(false);
    hide();
}

void KeyEntryPanel::AppendKeyCharacter(char c) {
    // Example: key box "><" and the '?' label give "><?".
    m_key->setText(m_key->text() + QChar::fromLatin1(c));
}

void KeyEntryPanel::Run(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        m_context.ui.ShowMessage(error.what());
    }
}

}  // namespace hadr::ui
