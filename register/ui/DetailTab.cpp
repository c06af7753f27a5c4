/*
 * Builds and drives the Detail tab: the record panel over the register table, a navigator and
 * command bar, floating panels (defaults, clear source, fill source, phone format) and context
 * menus on the memo boxes and record fields. The actions are made in the constructor, so the main
 * window can add menu items before the page exists; the page itself is built lazily on the first
 * Page() call. Nearly every button and menu command goes through Run, which commits typed text to
 * the record, runs the command, shows any exception's message and then refreshes the continuation
 * view from the duplicate series.
 */
#include "register/ui/DetailTab.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "register/DetailMarks.h"
#include "register/DuplicateCurrent.h"
#include "register/RecordEntry.h"
#include "register/Restamp.h"
#include "register/TextTools.h"
#include "register/ui/ContinuationView.h"
#include "register/ui/DetailDefaultsPanel.h"
#include "register/ui/PhonePanel.h"
#include "register/ui/SourcePanels.h"
#include "ui/MainMenus.h"
#include "ui/QtText.h"

namespace hadr::ui {

namespace {

// The fields whose editor puts the record into editing when the mouse enters it.
constexpr const char* kEditOnEnter[] = {"REFERSUB", "DISPOS", "MemHold"};

// Puts the register's current record into editing when the mouse enters a watched editor.
class EditOnMouseEnter : public QObject {
public:
    EditOnMouseEnter(quorvane::TDataSet& view, UserInterface& ui, QObject* parent)
        : QObject(parent), m_view(view), m_ui(ui) {}

    // Acts only on an Enter event while the view is open, has records and is in browse state, so a
    // record already being edited or inserted is left alone. Edit errors go to the message box
    // instead of escaping the event loop.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter && m_view.Active() && !m_view.IsEmpty() &&
            m_view.State() == quorvane::dsBrowse) {
            try {
                m_view.Edit();
            } catch (const std::exception& error) {
                m_ui.ShowMessage(error.what());
            }
        }
        // The event is passed on rather than consumed, so the watched editor still gets its own
        // Enter handling.
        return QObject::eventFilter(watched, event);
    }

private:
    quorvane::TDataSet& m_view;
    UserInterface& m_ui;
};

}  // namespace

DetailTab::DetailTab(const RegisterContext& context, UserInterface& ui, const Clipboard& clipboard, QObject* parent)
    : MainWindowTab(parent),
      m_context(context),
      m_ui(ui),
      m_clipboard(clipboard),
      m_steps(context.data, context.values, context.clock, *this) {
    // The actions must exist before AddMenuItems, which the main window may call before the page
    // is ever built.
    BuildMenus();
}

DetailTab::~DetailTab() {
    // The panel listens to the data module's register, which outlives this tab; the page itself may
    // already be gone with the window's widgets.
    if (m_panel) m_panel->SetDataSet(nullptr);
}

QAction* DetailTab::NewAction(const char* caption, const char* objectName, void (DetailTab::*handler)()) {
    auto* action = new QAction(QString::fromLatin1(caption), this);
    action->setObjectName(QLatin1String(objectName));
    // The member-function pointer is captured by value, so one helper can wire every action to its
    // own handler. The action is parented to the tab and lives as long as it does.
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
}

void DetailTab::BuildMenus() {
    m_redoStamp = NewAction("Redo Stamp", "RedoStamp1", &DetailTab::RedoStampClick);
    m_markDisposition = NewAction("Mark Disposition", "MarkDisposition1", &DetailTab::MarkClick);
    m_clearSourceAction = NewAction("Clear Source", "ClearSource1", &DetailTab::ClearSourceClick);
    m_fillSourceAction = NewAction("Fill Source", "FillSource1", &DetailTab::FillSourceClick);
    m_deleteTabs = NewAction("Delete Tabs", "DeleteTabs1", &DetailTab::DeleteTabsClick);
    m_deleteBlankLines = NewAction("Delete Blank Lines", "DeleteBlankLines1", &DetailTab::DeleteBlankLinesClick);
    m_pasteName = NewAction("Paste Name Format Subject", "PasteNameFormatSubject1", &DetailTab::PasteNameClick);
    m_pasteDate = NewAction("Paste Date Format Subject", "PasteDateFormatSubject1", &DetailTab::PasteDateClick);
    m_extractPhones = NewAction("Extract Phones", "ExtractPhones1", &DetailTab::ExtractPhonesClick);
}

void DetailTab::AddMenuItems(MainMenus& menus) {
    menus.Menu(QStringLiteral("&Edit"))->addAction(m_redoStamp);
    // The tabs popup may be absent, and then these three actions are simply not offered there.
    if (QMenu* popup = menus.TabsPopup())
        popup->addActions({m_markDisposition, m_clearSourceAction, m_fillSourceAction});
}

QWidget* DetailTab::Page() {
    // m_page is a QPointer, so if the window destroys the page, the next call builds a fresh one.
    if (m_page) return m_page;
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("DetailTab"));
    auto* layout = new QVBoxLayout(m_page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(BuildButtons(m_page));
    m_panel = new DetailPanel(m_page);
    m_panel->SetErrorSink([this](const std::string& text) { m_ui.ShowMessage(text); });
    // The error sink is set before the data set, so any error raised while binding already reaches
    // the message box.
    m_panel->SetDataSet(&m_context.data.RegisterTable);
    layout->addWidget(m_panel, 1);
    m_continuation = new ContinuationView(m_page);
    layout->addWidget(m_continuation);

    // The floating panels.
    m_defaults = new DetailDefaultsPanel(m_page);
    m_defaults->SetPlace({360, 40});
    connect(m_defaults, &DetailDefaultsPanel::SaveSequenceClicked, this, [this] { SaveSequence(); });
    connect(m_defaults, &DetailDefaultsPanel::EndDateLeft, this, [this] {
        // Leaving the end-date box refills both defaults from today's values, built from the clock
        // and the stored date code.
        m_defaults->FillDefaults(TodaysDetailDefaults(m_context.clock, m_context.values.todayDateCode));
    });
    m_clearSource = new ClearSourcePanel(m_page);
    m_clearSource->SetPlace({560, 40});
    // Sources handed to SetSources before the page existed are kept in m_sources and applied here.
    m_clearSource->SetSources(m_sources);
    connect(m_clearSource, &ClearSourcePanel::ClearClicked, this, [this] {
        // Code and replacement are read when Clear is clicked, not when the panel was opened.
        Run([this] { ClearSource(m_context, m_ui, m_clearSource->Code(), m_clearSource->ReplaceWith()); });
    });
    m_fillSource = new FillSourcePanel(m_page);
    m_fillSource->SetPlace({640, 40});
    connect(m_fillSource, &FillSourcePanel::FillClicked, this,
            [this] { Run([this] { FillSource(m_context, m_fillSource->Value()); }); });
    auto* rawData = m_panel->findChild<QPlainTextEdit*>(QStringLiteral("MemHold"));
    // rawData may be null if the panel has no MemHold editor; PhonePanel then makes Covert a
    // no-op.
    m_phone = new PhonePanel(rawData, m_page);
    m_phone->SetPlace({880, 300});

    // The menus of the memo labels and of the record fields.
    auto attachMenu = [](QWidget* widget, std::vector<QAction*> actions, bool standard) {
        if (!widget) return;
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(widget, &QWidget::customContextMenuRequested, widget, [widget, actions, standard](QPoint at) {
            // Only line edits get the standard context menu (cut, copy, paste and so on) with a
            // separator before the tab's actions; the group boxes get a menu holding the tab's
            // actions alone.
            auto* line = standard ? qobject_cast<QLineEdit*>(widget) : nullptr;
            QMenu* menu = line ? line->createStandardContextMenu() : new QMenu(widget);
            if (line) menu->addSeparator();
            for (QAction* action : actions) menu->addAction(action);
            // Each request builds a new menu, and deleting it on close keeps repeated right-clicks
            // from piling up menus.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(widget->mapToGlobal(at));
        });
    };
    attachMenu(m_panel->findChild<QGroupBox*>(QStringLiteral("DISPOSBox")), {m_deleteTabs, m_deleteBlankLines}, false);
    attachMenu(m_panel->findChild<QGroupBox*>(QStringLiteral("MemHoldBox")), {m_extractPhones}, false);
    for (QLineEdit* field : m_panel->findChildren<QLineEdit*>()) attachMenu(field, {m_pasteName, m_pasteDate}, true);

    // One filter object, parented to the page, serves all watched editors; a name not found is
    // skipped.
    auto* editOnEnter = new EditOnMouseEnter(m_context.data.RegisterTable, m_ui, m_page);
    for (const char* name : kEditOnEnter) {
        if (QWidget* editor = m_panel->findChild<QWidget*>(QLatin1String(name)))
            editor->installEventFilter(editOnEnter);
    }
    return m_page;
}

QWidget* DetailTab::BuildButtons(QWidget* page) {
    auto* bar = new QWidget(page);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const struct {
        const char* caption;
        const char* name;
        int move;
    } moves[] = {{"|<", "NavFirst", 0}, {"<", "NavPrior", 1}, {">", "NavNext", 2}, {">|", "NavLast", 3}};
    for (const auto& m : moves) {
        auto* button = new QToolButton(bar);
        button->setText(QString::fromLatin1(m.caption));
        button->setObjectName(QLatin1String(m.name));
        connect(button, &QToolButton::clicked, this, [this, move = m.move] { Navigate(move); });
        layout->addWidget(button);
    }
    layout->addSpacing(12);
    const struct {
        const char* caption;
        const char* name;
        void (DetailTab::*handler)();
    } buttons[] = {
        {"Add Check Query", "AddCheckQueryButton", &DetailTab::AddCheckQueryClick},
        {"Duplicate Current", "DuplicateCurrentButton", &DetailTab::DuplicateCurrentClick},
        {"Save", "DetailSaveButton", &DetailTab::SaveClick},
        {"Delete", "DetailDeleteButton", &DetailTab::DeleteClick},
        {"Mark", "MarkButton", &DetailTab::MarkClick},
        {"Stamp", "StampButton", &DetailTab::StampClick},
        {"Set", "SetButton", &DetailTab::SetClick},
        {"Clear Source", "ClearSourceButton", &DetailTab::ClearSourceClick},
        {"Fill Source", "FillSourceButton", &DetailTab::FillSourceClick},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), bar);
        button->setObjectName(QLatin1String(b.name));
        connect(button, &QPushButton::clicked, this, [this, handler = b.handler] { (this->*handler)(); });
        layout->addWidget(button);
    }
    // The stretch keeps the buttons packed at the left as the tab widens.
    layout->addStretch();
    return bar;
}

void DetailTab::CommitEdits() {
    // Before the page is built there is nothing typed to commit.
    if (m_panel) m_panel->CommitEdits();
}

void DetailTab::ShowDetailDefaults(const std::string& endDate, const std::string& dispositionTag) {
    if (m_defaults) m_defaults->FillDefaults({endDate, dispositionTag});
}

void DetailTab::Run(const std::function<void()>& command) {
    try {
        // Committing inside the try means a refusal of the typed text is reported like a command
        // error, and the command does not run.
        CommitEdits();
        command();
    } catch (const std::exception& error) {
        m_ui.ShowMessage(error.what());
    }
    // Runs whether or not the command threw, so the continuation view always reflects the series
    // as it ended up.
    if (m_continuation) m_continuation->Show(m_series);
}

void DetailTab::FocusSubject() {
    if (QWidget* subject = m_panel ? m_panel->findChild<QWidget*>(QStringLiteral("REFERSUB")) : nullptr)
        subject->setFocus();
}

void DetailTab::AddCheckQueryClick() {
    Run([this] {
        RecordEntry(m_context).AddCheckQuery(&m_series);
        FocusSubject();
    });
}

void DetailTab::DuplicateCurrentClick() {
    Run([this] {
        auto* subject = m_panel ? m_panel->findChild<QLineEdit*>(QStringLiteral("REFERSUB")) : nullptr;
        // With no subject editor an empty subject is passed on.
        DuplicateCurrent(m_context, m_series, subject ? FromQt(subject->text()) : std::string());
        FocusSubject();
    });
}

void DetailTab::SaveClick() {
    Run([this] { RecordEntry(m_context).Save(); });
}

void DetailTab::DeleteClick() {
    Run([this] { RecordEntry(m_context).Delete(); });
}

void DetailTab::MarkClick() {
    Run([this] { Mark(m_context, m_defaults->DispositionTag(), m_defaults->EndDate()); });
}

void DetailTab::StampClick() {
    Run([this] { Stamp(m_context); });
}

void DetailTab::SetClick() {
    Run([this] {
        // The stored sequence is loaded into the panel only when Toggle returns true.
        if (m_defaults->Toggle()) m_defaults->ShowSequence(ReadSequenceSettings(m_context));
    });
}

void DetailTab::SaveSequence() {
    Run([this] { SaveSequenceSettings(m_context, m_defaults->Sequence()); });
}

void DetailTab::RedoStampClick() {
    Run([this] { RedoStamp(m_context); });
}

void DetailTab::ClearSourceClick() {
    Run([this] { m_clearSource->Toggle(); });
}

void DetailTab::SetSources(const std::vector<std::string>& sources) {
    m_sources = sources;
    // The list is stored even before the panel exists, so Page can apply it later.
    if (m_clearSource) m_clearSource->SetSources(sources);
}

void DetailTab::FillSourceClick() {
    Run([this] { m_fillSource->Toggle(); });
}

void DetailTab::DeleteTabsClick() {
    Run([this] { DeleteTabs(m_context); });
}

void DetailTab::DeleteBlankLinesClick() {
    Run([this] { DeleteBlankLines(m_context); });
}

void DetailTab::PasteNameClick() {
    Run([this] { PasteNameFormatSubject(m_context, m_clipboard); });
}

void DetailTab::PasteDateClick() {
    Run([this] { PasteDateFormatSubject(m_context, m_clipboard); });
}

void DetailTab::ExtractPhonesClick() {
    // Only shows the panel; no text is committed here, unlike the other commands.
    m_phone->ShowPanel();
}

void DetailTab::Navigate(int move) {
    Run([this, move] {
        quorvane::TABSTable& view = m_context.data.RegisterTable;
        // A closed register makes every move a no-op, and the series stays as it is.
        if (!view.Active()) return;
        switch (move) {
            case 0:
                view.First();
                break;
            case 1:
                view.Prior();
                break;
            case 2:
                view.Next();
                break;
            // Any value other than 0, 1 or 2 moves to the last record.
            default:
                view.Last();
                break;
        }
        // A successful move ends the duplicate series view; if the move throws, Hide is skipped.
        m_series.Hide();
    });
}

}  // namespace hadr::ui
