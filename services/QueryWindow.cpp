/*
 * Runs a parameter form with a result grid and an optional totals grid. A derived window adds
 * fields, pairs and option groups, then calls finishSetup, whose buttons later code uses without
 * null checks. runQuery checks the parameters, defines the columns, turns records into rows of the
 * model m_rows, and renders them into the grid. m_rendered marks the first model row not yet
 * rendered. Each rendered grid row carries its model index + 1 as row data, through which rowAt
 * and rowsInGridOrder find the model row again.
 */
#include "services/QueryWindow.h"
#include "services/Named.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/ApplicationSearch.h"
#include "services/BusyWork.h"
#include "services/Calendar.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/GridExport.h"
#include "services/GridFill.h"
#include "services/GridHelpers.h"
#include "services/ItemSearch.h"
#include "services/LookupDialog.h"
#include "services/MainFrame.h"
#include "services/ModConverte.h"
#include "services/ReportPage.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QVarLengthArray>

namespace services {

using platform::DbError;
using platform::FlexGrid;

namespace {

// Integer division: a fraction of a pixel is dropped.
constexpr int px(int twips) { return twips / FlexGrid::TwipsPerPixel; }

const QString HintLimpar = QStringLiteral("Cancelar a operação em andamento");
const QString HintFim = QStringLiteral("Termina o programa");
const QString HintConsultar = QStringLiteral("Inicia a consulta com os parâmetros solicitados");

// The report of a query window, with the window's parameter check in front when asked for.
class CheckedReport : public Report
{
public:
    CheckedReport(Report &inner, QueryWindow *window, bool validates)
        : m_inner(inner), m_window(window), m_validates(validates) {}
    platform::PrintSurface::Orientation orientation() const override { return m_inner.orientation(); }
    // The window's check runs first, and when it fails the inner report's own validation is not
    // started.
    bool validate() override { return (!m_validates || m_window->validateParams()) && m_inner.validate(); }
    int pageHeader(ReportPage &page) override { return m_inner.pageHeader(page); }
    int rowCount() const override { return m_inner.rowCount(); }
    void printRow(ReportPage &page, int index) override { m_inner.printRow(page, index); }
    void printClosing(ReportPage &page) override { m_inner.printClosing(page); }

private:
    // Held by reference, so the wrapped report must outlive this object.
    Report &m_inner;
    QueryWindow *m_window;
    bool m_validates;
};

} // namespace

// ---------------------------------------------------------------- building

QueryWindow::QueryWindow(const Options &options, QWidget *parent) : ChildWindow(options, parent), m_options(options)
{
    resize(px(15135), px(10080));
    m_sortDescending = options.sortFirstDescending;

    auto *outer = new QVBoxLayout(this);
    m_outer = outer;
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    m_panelLayout = new QGridLayout(m_panel);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_panel);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("grdconsulta"));
    outer->addWidget(m_grid, 1);
    if (options.totalsGrid) {
        m_totals = new FlexGrid(this);
        m_totals->setObjectName(QStringLiteral("grdConsultaT"));
        m_totals->setFixedHeight(px(1200));
        outer->addWidget(m_totals);
    }
    m_hint = addHintLine(outer);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addStretch(1);
    outer->addLayout(m_buttonRow);

    // The grids keep their room while hidden: the window's size does not jump, and its
    // minimum size holds them.
    for (FlexGrid *grid : {m_grid, m_totals}) {
        if (!grid)
            continue;
        QSizePolicy policy = grid->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        grid->setSizePolicy(policy);
    }
    connect(m_grid, &FlexGrid::Click, this, &QueryWindow::gridClicked);
    connect(m_grid, &FlexGrid::Scroll, this, &QueryWindow::resultScrolled);
}

QueryWindow::~QueryWindow()
{
    // The signals are cut before the close. Otherwise the editor's `closing` would run the handler
    // of openEditor, which touches the buttons and focus of a window already being destroyed.
    if (m_editor) {
        disconnect(m_editor, nullptr, this, nullptr);
        m_editor->close();
    }
}

void QueryWindow::openEditor(ChildWindow *editor, const QString &menuItem)
{
    // The window stays disabled, and the given menu item too, until the editor emits `closing`;
    // that handler undoes both.
    m_editor = editor;
    setEnabled(false);
    if (!menuItem.isEmpty())
        if (MainFrame *frame = mainFrame())
            frame->setMenuItemEnabled(menuItem, false);
    // Shared by the two handlers below. A refresh request only sets the flag, so several requests
    // during one editing session lead to a single query, run when the editor closes.
    auto refresh = std::make_shared<bool>(false);
    connect(editor, &ChildWindow::refreshRequested, this, [refresh] { *refresh = true; });
    connect(editor, &ChildWindow::closing, this, [this, refresh, menuItem] {
        // Enabling comes first because a disabled widget cannot take the focus given to it further
        // down.
        setEnabled(true);
        if (!menuItem.isEmpty())
            if (MainFrame *frame = mainFrame())
                frame->setMenuItemEnabled(menuItem, true);
        activateWindow();
        if (QWidget *frame = parentWidget())
            frame->activateWindow();
        m_cmdConsultar->setFocus();
        // Queued, so the query starts from the event loop after this handler has returned, not in
        // the middle of the editor's closing.
        if (*refresh)
            QMetaObject::invokeMethod(this, &QueryWindow::runQuery, Qt::QueuedConnection);
        emit editorClosed();
    });
    ShowChildWindow(editor);
    // A child window may sit inside a frame widget, and then the frame is what has to move. The
    // editor lands at a fixed offset from this window's own frame.
    QWidget *frame = editor->parentWidget() ? editor->parentWidget() : editor;
    QWidget *mine = parentWidget() ? parentWidget() : this;
    frame->move(mine->pos() + QPoint(px(200), px(300)));
}

void QueryWindow::addAboveGrid(QWidget *panel)
{
    panel->setParent(this);
    // Layout position 0 is the parameter panel. The first panel added goes to position 1, the
    // second to 2, so they stand in call order above the grid.
    m_outer->insertWidget(1 + m_aboveGrid++, panel);
}

void QueryWindow::addBelowGrid(QWidget *panel)
{
    panel->setParent(this);
    // Inserting directly before the hint line puts the panel under both grids, and a later panel
    // lands below an earlier one.
    m_outer->insertWidget(m_outer->indexOf(m_hint), panel);
}

bool QueryWindow::OptionGroup::anyChosen() const
{
    for (QRadioButton *b : buttons)
        if (b->isChecked())
            return true;
    return false;
}

void QueryWindow::placeItem(QWidget *item)
{
    // Items fill the panel row by row. With 3 columns, the fifth item has m_panelItems 4 and goes
    // to row 4 / 3 = 1, column 4 % 3 = 1. The lower bound of 1 avoids a division by zero.
    const int cols = std::max(1, m_options.panelColumns);
    m_panelLayout->addWidget(item, m_panelItems / cols, m_panelItems % cols, Qt::AlignLeft | Qt::AlignTop);
    ++m_panelItems;
}

QueryWindow::Field &QueryWindow::addField(const Field &spec)
{
    // The field is a heap copy of the spec, so the returned reference and the pointers caught by
    // the lambdas stay valid while m_fields grows. Hint, next field and validation are read when
    // needed, so a caller may still set them on the returned field.
    auto f = std::make_unique<Field>(spec);
    auto *item = new QWidget(m_panel);
    auto *lay = new QVBoxLayout(item);
    lay->setContentsMargins(0, 0, 0, 0);
    f->label = new QLabel(spec.caption, item);
    lay->addWidget(f->label);
    QLineEdit *edit = spec.isDate ? new DateBox(item) : new QLineEdit(item);
    edit->setObjectName(spec.name);
    if (!spec.isDate && spec.width > 0)
        edit->setMaxLength(spec.width);
    edit->setText(spec.startValue);
    lay->addWidget(edit);
    f->widget = edit;
    // A date field without an F2 action of its own gets the calendar; an action named in the spec
    // is kept.
    if (spec.isDate && f->f2 == F2Kind::None)
        f->f2 = F2Kind::Calendar;
    setHint(edit, [fp = f.get()] { return fp->hint; });
    chainField(*f);
    placeItem(item);
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

QueryWindow::Range QueryWindow::addPair(const QString &caption, const QString &initialName, const QString &finalName,
                                       const QString &initialHint, const QString &finalHint,
                                       const std::function<QLineEdit *(Field &, QWidget *item)> &make)
{
    // Both fields of a pair share one caption label and one place in the panel. They are pushed
    // one after the other, initial first, and the rest of the code finds the partner through
    // pairIndex.
    auto *item = new QWidget(m_panel);
    auto *lay = new QGridLayout(item);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, item);
    lay->addWidget(label, 0, 0, 1, 2);
    const int first = int(m_fields.size());
    for (int i = 0; i < 2; ++i) {
        auto f = std::make_unique<Field>();
        f->name = i == 0 ? initialName : finalName;
        f->caption = caption;
        f->hint = i == 0 ? initialHint : finalHint;
        f->initialOfPair = i == 0;
        // Each field stores the index of the other. With 4 fields present, the initial one (i = 0)
        // gets 4 + 1 - 0 = 5 and the final one gets 4 + 1 - 1 = 4. This holds only while fields
        // are appended and none is removed.
        f->pairIndex = first + 1 - i;
        f->label = label;
        // `make` sets the remaining properties of the field and creates its box. It runs after
        // initialOfPair is set because addRange's version decides by it.
        QLineEdit *edit = make(*f, item);
        edit->setObjectName(f->name);
        lay->addWidget(edit, 1, i);
        f->widget = edit;
        setHint(edit, [fp = f.get()] { return fp->hint; });
        chainField(*f);
        m_fields.push_back(std::move(f));
    }
    placeItem(item);
    return {m_fields[size_t(first)].get(), m_fields[size_t(first) + 1].get()};
}

QueryWindow::Range QueryWindow::addRange(const QString &initialName, const QString &finalName, const QString &caption, int width,
                           const QString &initialHint, const QString &finalHint, const QString &message,
                           bool focusFinalOnFailure)
{
    return addPair(caption, initialName, finalName, initialHint, finalHint, [&](Field &f, QWidget *item) {
        f.width = width;
        // The start values leave the range wide open: with width 3 they are an empty text and
        // "ZZZ". clearWindow restores the same values.
        f.startValue = f.initialOfPair ? QString() : QString(width, QLatin1Char('Z'));
        f.rangeField = true;
        // Only the initial field carries the message and the focus choice, because validateParams
        // compares each pair once, starting from its initial field.
        if (f.initialOfPair) {
            f.rangeMessage = message;
            f.rangeFocusFinal = focusFinalOnFailure;
        }
        auto *edit = new QLineEdit(f.startValue, item);
        edit->setMaxLength(width);
        return edit;
    });
}

QueryWindow::Range QueryWindow::addDatePair(const QString &initialName, const QString &finalName, const QString &caption,
                              const QString &initialHint, const QString &finalHint, bool required,
                              const QString &requiredMessage)
{
    return addPair(caption, initialName, finalName, initialHint, finalHint, [&](Field &f, QWidget *item) {
        // Eight digits, as ddMMyyyy. The required flag and its message go to both fields of the
        // pair.
        f.width = 8;
        f.isDate = true;
        f.requiredDate = required;
        f.requiredMessage = requiredMessage;
        f.f2 = F2Kind::Calendar;
        return new DateBox(item);
    });
}

QueryWindow::OptionGroup &QueryWindow::addOptionGroup(const OptionGroup &spec)
{
    auto g = std::make_unique<OptionGroup>(spec);
    // `mode` is kept beside the buttons' checked state, and code that changes one has to set the
    // other as well.
    g->mode = spec.defaultIndex;
    auto *frame = new QGroupBox(spec.caption, m_panel);
    frame->setObjectName(spec.name + QStringLiteral("Frame"));
    auto *lay = new QVBoxLayout(frame);
    for (int i = 0; i < spec.captions.size(); ++i) {
        auto *b = new QRadioButton(spec.captions.at(i), frame);
        b->setObjectName(QStringLiteral("%1(%2)").arg(spec.name).arg(i));
        b->setChecked(i == spec.defaultIndex);
        lay->addWidget(b);
        const QString name = spec.name;
        // `clicked` fires on a user's click but not on setChecked, so restoring defaults from code
        // starts no query. The lambda catches the name and index and looks the group up again at
        // each click.
        connect(b, &QRadioButton::clicked, this, [this, name, i] { optionClicked(name, i); });
        setHint(b, i < spec.hints.size() ? spec.hints.at(i) : QString());
        g->buttons.push_back(b);
    }
    placeItem(frame);
    m_groups.push_back(std::move(g));
    return *m_groups.back();
}

QCheckBox *QueryWindow::addCheckBox(const QString &name, const QString &caption, bool checked, const QString &hint)
{
    auto *box = new QCheckBox(caption, m_panel);
    box->setObjectName(name);
    box->setChecked(checked);
    box->setProperty("kqHint", hint);
    setHint(box, hint);
    // Only user clicks arrive here, and they are ignored while checks are running.
    connect(box, &QCheckBox::clicked, this, [this, name] {
        if (!checking())
            checkBoxClicked(name);
    });
    placeItem(box);
    // The two lists run in parallel: clearWindow restores box i from default i, so they must grow
    // together.
    m_checks.push_back(box);
    m_checkDefaults.push_back(checked);
    return box;
}

QPushButton *QueryWindow::addOwnButton(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setFixedSize(px(950) + 20, px(450));
    m_buttonRow->addWidget(b);
    // Registering the name puts the button under setOwnButtons and hands it to RunReport. Own
    // buttons added before finishSetup stand to the left of the standard ones.
    m_options.ownButtons << name;
    return b;
}

void QueryWindow::finishSetup()
{
    auto make = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(px(950) + 20, px(450));
        m_buttonRow->addWidget(b);
        return b;
    };
    m_cmdGeraArq = make("cmdGeraArq", QStringLiteral("&Gera Arq."));
    m_cmdImprimir = make("cmdImprimir", QStringLiteral("&Imprimir"));
    m_cmdConsultar = make("cmdConsultar", QStringLiteral("&Consultar"));
    m_cmdLimpar = make("cmdLimpar", QStringLiteral("&Limpar"));
    m_cmdFim = make("cmdFim", QStringLiteral("&Fim"));
    // Printing and export start disabled and are enabled once a query has rows to show. The state
    // of "Imprimir" also serves as the sign that results are on screen, so enabling it elsewhere
    // would change how options and check boxes react.
    m_cmdGeraArq->setEnabled(false);
    m_cmdImprimir->setEnabled(false);
    // An absent button is hidden but still created, which lets the rest of the class use all five
    // pointers freely.
    for (const QString &name : std::as_const(m_options.absentButtons))
        if (auto *b = button(name))
            b->setVisible(false);
    connect(m_cmdGeraArq, &QPushButton::clicked, this, &QueryWindow::exportGrid);
    connect(m_cmdImprimir, &QPushButton::clicked, this, &QueryWindow::print);
    connect(m_cmdConsultar, &QPushButton::clicked, this, &QueryWindow::runQuery);
    connect(m_cmdLimpar, &QPushButton::clicked, this, &QueryWindow::clearWindow);
    connect(m_cmdFim, &QPushButton::clicked, this, &ChildWindow::closeWindow);
    setHint(m_cmdLimpar, HintLimpar);
    setHint(m_cmdFim, HintFim);
    if (m_options.queryButtonHint)
        setHint(m_cmdConsultar, HintConsultar);
    setHint(m_grid, [this] { return m_options.gridHint; });
    if (m_totals)
        setHint(m_totals, [this] { return hintOf(m_grid); });
    // The chain's end: "&Consultar", or "&Fim" while "&Consultar" is off when the window says so.
    std::vector<QWidget *> end{m_cmdConsultar};
    if (m_options.fallbackToFim)
        end.push_back(m_cmdFim);
    chain().setEnd(end);
    if (!m_options.gridCopy)
        for (FlexGrid *grid : {m_grid, m_totals})
            if (grid)
                chain().add(grid).noF2();

    setWindowTitle(ChildWindowTitle(m_options.title, m_options.longCompanyName));
    watchControls();
}

// ---------------------------------------------------------------- access

int QueryWindow::indexOf(const QString &name) const
{
    // Names are expected to be unique: with duplicates the first field added is the one found.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->name == name)
            return int(i);
    return -1;
}

QueryWindow::Field *QueryWindow::field(const QString &name)
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

QString QueryWindow::text(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        return {};
    const Field &f = *m_fields[size_t(i)];
    // A date is returned as its bare digits, not as displayed. The cast relies on addField and
    // addDatePair making a DateBox for each field with isDate set.
    if (f.isDate)
        return static_cast<DateBox *>(f.widget)->digits();
    return static_cast<QLineEdit *>(f.widget)->text();
}

void QueryWindow::setText(const QString &name, const QString &text)
{
    if (Field *f = field(name))
        static_cast<QLineEdit *>(f->widget)->setText(text);
}

DateBox *QueryWindow::dateBox(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : qobject_cast<DateBox *>(m_fields[size_t(i)]->widget);
}

QueryWindow::OptionGroup *QueryWindow::group(const QString &name)
{
    return findNamed(m_groups, name);
}

int QueryWindow::mode(const QString &groupName) const
{
    for (const auto &g : m_groups)
        if (g->name == groupName)
            return g->mode;
    // -1 stands for an unknown group, so it cannot be mistaken for an option index.
    return -1;
}

QCheckBox *QueryWindow::checkBox(const QString &name) const
{
    for (QCheckBox *b : m_checks)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

QPushButton *QueryWindow::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

bool QueryWindow::resultsOnScreen() const
{
    // The null test covers calls made before finishSetup.
    return m_cmdImprimir && m_cmdImprimir->isEnabled();
}


QString QueryWindow::padField(const QString &name)
{
    Field *f = field(name);
    if (!f)
        return {};
    // The changed text goes back into the box and is also returned, so the user, the window's
    // checks and the query work with the same value.
    auto *edit = static_cast<QLineEdit *>(f->widget);
    QString t = edit->text();
    ModConverte::AposToSpace(t);
    t = modCode::PadKey(t, f->width);
    ModCMDFoc::ShowValue(edit, t);
    return t;
}

void QueryWindow::refuse(Field &field, const QString &message)
{
    refuse(field.name, message);
}

void QueryWindow::refuse(const QString &name, const QString &message)
{
    // The message comes first and the focus returns to the field afterwards. The error flag
    // matters as much as the message: validateParams looks at that flag and not at what enterField
    // returns. With an unknown name only the message and the window's focus remain.
    platform::prompter().message(message, platform::Prompter::Icon::Warning);
    setFocus();
    if (Field *f = field(name)) {
        f->widget->setFocus();
        f->error = true;
    }
}

void QueryWindow::focusNext(const QString &name)
{
    if (Field *f = field(name))
        chain().focusAfter(f->widget);
    else
        chain().focusEnd();
}

void QueryWindow::chainField(Field &field)
{
    // The callbacks keep the field's address, which is stable because m_fields holds unique
    // pointers.
    Field *f = &field;
    chain()
        .add(f->widget)
        .check([this, f] { return checkField(*f); })
        .next([this, f]() -> QWidget * {
            // The field's own next, or the following one; none (or no such control): the end.
            QString next = f->next;
            // Without a next field of its own, the field leads to the one added after it. The last
            // field finds none, so null is returned and the chain goes to its end.
            if (next.isEmpty()) {
                const int i = indexOf(f->name);
                if (i >= 0 && i + 1 < int(m_fields.size()))
                    next = m_fields[size_t(i) + 1]->name;
            }
            return next.isEmpty() ? nullptr : findChild<QWidget *>(next);
        })
        .onF2([this, f] { fieldF2(*f); });
}

// ---------------------------------------------------------------- Enter and validation

bool QueryWindow::enterField(const QString &name)
{
    Field *f = field(name);
    // An unknown name counts as accepted, so a check of a field the window does not have blocks
    // nothing.
    return !f || chain().enter(f->widget);
}

bool QueryWindow::checkField(Field &f)
{
    // The flag is cleared at the start of each check, so an earlier refusal does not stick. Date
    // fields branch off to enterDate, which runs `validate` itself; for the others the padding
    // comes first, so `validate` sees the padded text.
    f.error = false;
    if (f.isDate)
        return enterDate(f);
    if (f.padOnEnter)
        padField(f.name);
    if (f.validate && !f.validate()) {
        f.error = true;
        return false;
    }
    return true;
}

bool QueryWindow::enterDate(Field &f)
{
    auto *box = static_cast<DateBox *>(f.widget);
    QString d = box->digits();
    // A blank date is refused only when the field requires one. Otherwise it skips the date and
    // order checks and goes straight to the field's own validation.
    if (d.isEmpty()) {
        if (f.requiredDate) {
            refuse(f.name, f.requiredMessage);
            return false;
        }
    } else {
        // ExpandDate6 changes the digits in place. Only 8 digits are parsed afterwards; any other
        // length gives an invalid date and is refused.
        modCode::ExpandDate6(d);
        box->setDigits(d);
        const QDate date = d.size() == 8 ? QDate::fromString(d, QStringLiteral("ddMMyyyy")) : QDate();
        if (!date.isValid()) {
            refuse(f.name, m_options.invalidDateMessage);
            return false;
        }
        box->setDigits(date.toString(QStringLiteral("ddMMyyyy")));
        // The order of a pair is checked from the final field alone, and only when the initial
        // date is filled in. The initial field fails this test itself, so the nested enterField
        // goes one level deep and does not come back here.
        if (!f.initialOfPair && f.pairIndex >= 0) {
            Field &initial = *m_fields[size_t(f.pairIndex)];
            if (!static_cast<DateBox *>(initial.widget)->isBlank()) {
                bool ok = false;
                inCheckMode([&] { ok = enterField(initial.name); });
                if (!ok) {
                    // The initial field has already reported its own problem. This field is marked
                    // too, so that a caller looking at its flag also stops.
                    f.error = true;
                    return false;
                }
                const QDate from = QDate::fromString(static_cast<DateBox *>(initial.widget)->digits(),
                                                     QStringLiteral("ddMMyyyy"));
                // Equal dates pass. From 05/03/2024 to 04/03/2024 is refused.
                if (date < from) {
                    refuse(f.name, m_options.dateOrderMessage);
                    return false;
                }
            }
        }
    }
    if (f.validate && !f.validate()) {
        f.error = true;
        return false;
    }
    return true;
}

bool QueryWindow::validateParams()
{
    // Range fields are padded first, so the field checks and the comparison further down see the
    // values the query will use.
    for (auto &f : m_fields)
        if (f->rangeField)
            padField(f->name);
    for (auto &f : m_fields) {
        if (!f->validated)
            continue;
        // The result of enterField is ignored here because the error flag carries it. Checking
        // stops at the first failing field, so the user gets one message at a time.
        inCheckMode([&] { enterField(f->name); });
        if (f->error)
            return false;
    }
    for (auto &f : m_fields) {
        if (!f->rangeField || !f->initialOfPair)
            continue;
        Field &fin = *m_fields[size_t(f->pairIndex)];
        // The comparison goes by character codes and not by number: unpadded, "9" would count as
        // greater than "10". Equal ends are accepted.
        if (text(f->name) > text(fin.name)) {
            platform::prompter().message(f->rangeMessage, platform::Prompter::Icon::Warning);
            setFocus();
            (f->rangeFocusFinal ? fin.widget : f->widget)->setFocus();
            return false;
        }
    }
    for (auto &g : m_groups) {
        // An empty group falls back to its default, unless it may stay unchosen. The button and
        // `mode` are set together, and setChecked triggers no click handler.
        if (!g->anyChosen() && !g->mayStayUnchosen) {
            g->buttons[size_t(g->defaultIndex)]->setChecked(true);
            g->mode = g->defaultIndex;
        }
    }
    // The window's own checks come last and can rely on padded, accepted fields, ordered ranges
    // and settled options.
    return windowChecks();
}

void QueryWindow::optionClicked(const QString &groupName, int index)
{
    OptionGroup *g = group(groupName);
    if (!g)
        return;
    bool chosen = false;
    for (QRadioButton *b : g->buttons)
        chosen = chosen || b->isChecked();
    // With no button checked, or an index outside the group, the default is restored. enterPressed
    // can pass on a `mode` that is no valid index, which ends here as well.
    if (!chosen || index < 0 || index >= int(g->buttons.size())) {
        g->buttons[size_t(g->defaultIndex)]->setChecked(true);
        g->mode = g->defaultIndex;
    } else {
        g->mode = index;
    }
    // In check mode the choice is recorded, but it starts no query and moves no focus.
    if (checking())
        return;
    // True means the window has dealt with the change itself. Otherwise results on screen are
    // queried again at once, and without results the focus goes to the query button.
    if (optionChanged(groupName, g->mode))
        return;
    if (m_cmdImprimir->isEnabled())
        runQuery();
    else if (m_cmdConsultar->isEnabled())
        m_cmdConsultar->setFocus();
}

void QueryWindow::checkBoxClicked(const QString &)
{
    if (resultsOnScreen())
        runQuery();
}

// ---------------------------------------------------------------- keys and focus

bool QueryWindow::enterPressed(QWidget *target)
{
    if (auto *radio = qobject_cast<QRadioButton *>(target)) {
        // Enter acts as a click with the button's own index; the choice itself does not change.
        for (auto &g : m_groups)
            for (size_t k = 0; k < g->buttons.size(); ++k)
                if (g->buttons[k] == radio) {
                    // An unchecked button passes the current mode instead of its own index. With
                    // option 0 chosen and the focus on option 2, Enter calls optionClicked with 0.
                    optionClicked(g->name, g->buttons[k]->isChecked() ? int(k) : g->mode);
                    return true;
                }
        // A radio button outside the groups swallows Enter without any effect.
        return true;
    }
    if (auto *box = qobject_cast<QCheckBox *>(target)) {
        if (!checking())
            checkBoxClicked(box->objectName());
        return true;
    }
    return ChildWindow::enterPressed(target);   // the fields' chain, a button's click
}

void QueryWindow::fieldF2(Field &f)
{
    QWidget *target = f.widget;
    switch (f.f2) {
    case F2Kind::None:
        break;
    case F2Kind::Lookup:
        // A lookup field without a statement source still opens the dialog, with a
        // default-constructed statement.
        ShowLookup(f.lookupCaption, f.lookupSql ? f.lookupSql() : platform::Statement());
        break;
    case F2Kind::Item:
        session().LookupCaption = QStringLiteral("Selecione um Código de Item");
        ShowItemSearch(target);
        target->setFocus();
        break;
    case F2Kind::Application:
        ShowApplicationSearch();
        break;
    case F2Kind::Calendar:
        if (DateBox *box = f.date())
            box->pickFromCalendar();
        break;
    case F2Kind::Custom:
        if (f.customF2)
            f.customF2();
        break;
    }
}

// ---------------------------------------------------------------- the query

void QueryWindow::setOwnButtons(bool enabled)
{
    for (const QString &name : std::as_const(m_options.ownButtons))
        if (auto *b = button(name))
            b->setEnabled(enabled);
}

int QueryWindow::addRow()
{
    // The new row's index is the old row count, and rowCounter is left at the next free row: with
    // one title row the result is 1 and rowCounter becomes 2. setCellForeColor works on the
    // current cell, so row and column are set before it.
    const int r = m_grid->Rows();
    m_grid->setRows(r + 1);
    m_grid->setRow(r);
    m_grid->setCol(0);
    m_grid->setCellForeColor(m_fillColor);
    rowCounter = r + 1;
    return r;
}

void QueryWindow::fitAndWrite(int row, int col, int alignment, const QString &text)
{
    m_fitter->fit(row, col, alignment, text);
    m_grid->setTextMatrix(row, col, text);
}

void QueryWindow::fitAndWriteTotals(int row, int col, int alignment, const QString &text)
{
    if (!m_totals)
        return;
    // Made on first use. runQuery drops it for each query, because it also sets the totals columns
    // back to width 0.
    if (!m_totalsFitter)
        m_totalsFitter = std::make_unique<CellFitter>(m_totals, font());
    m_totalsFitter->fit(row, col, alignment, text);
    m_totals->setTextMatrix(row, col, text);
}

void QueryWindow::writeHeader()
{
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const Column &col = m_columns[c];
        // A hidden column gets no title and is not fitted, so it keeps the width 0 that runQuery
        // gave it.
        if (col.hidden)
            continue;
        fitAndWrite(0, int(c),
                    col.alignment >= 0 ? col.alignment : col.number ? FlexGrid::AlignRightTop : FlexGrid::AlignLeftCenter,
                    col.title);
    }
    // Row 0 holds the titles, so row 1 is the next free one.
    rowCounter = 1;
}

void QueryWindow::produceRows(platform::Recordset &rs, RowModel &rows)
{
    if (rs.eof())
        return;
    // Source names are looked up once before the loop; -1 marks a column without one. The `keys`
    // flag spares listings without sort keys a second pass over the columns of each record.
    m_sourceIndex.assign(m_columns.size(), -1);
    bool keys = false;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (!m_columns[c].source.isEmpty())
            m_sourceIndex[c] = rs.indexOf(m_columns[c].source);
        keys = keys || bool(m_columns[c].key);
    }
    const int n = int(m_columns.size());
    while (!rs.eof()) {
        RowModel::Row &row = rows.detail();
        row.resizeCells(n);
        for (int c = 0; c < n; ++c) {
            // A column's text function takes precedence over its source field.
            const Column &col = m_columns[size_t(c)];
            if (col.text)
                row.cells[c] = col.text(rs);
            else if (m_sourceIndex[size_t(c)] >= 0)
                rs.readText(m_sourceIndex[size_t(c)], row.cells[c], rows.texts());   // no string of its own
        }
        if (keys)
            for (int c = 0; c < n; ++c) {
                const Column &col = m_columns[size_t(c)];
                if (!col.key)
                    continue;
                // A sort key kept in a hidden column of the row itself goes into its cell.
                if (col.keyColumn >= 0 && col.keyColumn < n && m_columns[size_t(col.keyColumn)].hidden)
                    row.cells[col.keyColumn] = col.key(rs);
                else
                    row.setKey(c, col.key(rs));
            }
        // Shown before it is totalled: a grid out of capacity keeps what it shows and totals it.
        if (!flushRowsWhileRoom())
            return;
        accumulate(rs);
        rs.moveNext();
    }
}

bool QueryWindow::fillRows(platform::Recordset &rs)
{
    produceRows(rs, m_rows);
    // When every model row is a grand total, or there are none at all, the query found no data.
    // Returning false keeps the print and export buttons off, though the grid still shows its
    // blank row.
    if (m_rows.size() == m_rows.count(RowModel::Kind::GrandTotal)) {
        const int r = addRow();   // one blank row (and the grand total the window gave, of zeros)
        if (!m_options.noRowsText.isEmpty())
            fitAndWrite(r, m_options.noRowsColumn, FlexGrid::AlignLeftCenter, m_options.noRowsText);
        renderRows();
        return false;
    }
    // Renders whatever produceRows left in the model without flushing, and then the totals grid.
    renderRows();
    return true;
}

// What each cell shows of its look, besides its alignment + 1 (0: its own).
namespace {
// The flags lie above the low byte, so renderRow can mask a value with 0xff to get the alignment
// back.
enum : quint16 { ShownBold = 0x100, ShownUnderlined = 0x200, ShownShaded = 0x400 };
}

QueryWindow::RenderPlan &QueryWindow::renderPlan(const FlexGrid *g, const RowModel::Row &row, int n)
{
    // Looks are matched by address and count, not by content, so a plan is good only while the
    // rows it was made from exist. That is why runQuery clears the plans along with the model.
    const RowModel::Row::Look *looks = row.looks.empty() ? nullptr : row.looks.begin();
    const quint32 lookCount = quint32(row.looks.size());
    const bool coloured = row.colour.isValid();
    const bool backed = row.background.isValid();
    auto suits = [&](const RenderPlan &p) {
        return p.looks == looks && p.lookCount == lookCount && p.bold == row.bold && p.coloured == coloured
            && p.backed == backed && p.grid == g && int(p.cells.size()) == n;
    };
    // A listing's rows take a few dozen looks in turn: the plan used last for the looks comes
    // first.
    quint8 &last = m_planByLooks[(quintptr(looks) * 0x9e3779b97f4a7c15ull) >> 58];
    // The top 6 bits of the multiplied address give a slot from 0 to 63. A slot holds the plan's
    // number + 1, with 0 for none. Two looks sharing a slot do no harm, since the plan is tested
    // again before use and the full search below finds the right one.
    if (last > 0 && suits(m_renderPlans[last - 1u]))
        return m_renderPlans[last - 1u];
    for (size_t i = 0; i < m_renderPlans.size(); ++i)
        if (suits(m_renderPlans[i])) {
            last = quint8(i + 1);
            return m_renderPlans[i];
        }
    constexpr size_t MostPlans = 64;
    static_assert(MostPlans < 256);
    // Up to 64 plans are kept. After that the oldest places are reused in turn: the 65th plan
    // overwrites index 0, the 66th index 1. The limit under 256 lets index + 1 fit the quint8
    // slot. The returned reference holds only until the next call, which may grow or overwrite the
    // vector.
    size_t at = m_renderPlans.size();
    if (at < MostPlans)
        m_renderPlans.emplace_back();
    else
        at = m_nextRenderPlan++ % MostPlans;
    last = quint8(at + 1);
    RenderPlan &p = m_renderPlans[at];
    // The reset drops everything a replaced plan held, including the grid row that served as its
    // pattern.
    p = RenderPlan();
    p.grid = g;
    p.looks = looks;
    p.lookCount = lookCount;
    p.bold = row.bold;
    p.coloured = coloured;
    p.backed = backed;
    p.cells.resize(size_t(n));
    for (int c = 0; c < n; ++c) {
        const Column &col = m_columns[size_t(c)];
        RenderPlan::Cell &cell = p.cells[size_t(c)];
        cell.hidden = col.hidden;
        if (col.hidden)
            continue;
        // Cells beyond the row's looks have none, and are fitted and aligned by their column
        // alone.
        const RowModel::Row::Look *look = c < int(lookCount) ? &looks[c] : nullptr;
        const bool fit = !look || look->fit;
        const bool bold = row.bold || (look && look->bold);
        if (fit) {
            // The cell's own alignment wins, then the column's; failing both, numbers go right and
            // texts left.
            const int align = look && look->align >= 0 ? look->align
                : col.alignment >= 0                  ? col.alignment
                : col.number                          ? FlexGrid::AlignRightCenter
                                                      : FlexGrid::AlignLeftCenter;
            // Stored one higher so that 0 can mean no alignment set: 7 is kept as 8, and 0 reads
            // back as -1.
            cell.shown = quint16(align + 1);
            using Fit = RenderPlan::Cell::Fit;
            // The first matching case decides how the column is sized, so the order matters: a
            // look with both `grouped` and `nines` is fitted as a number, with the nines as its
            // extra digits.
            if (!look || look->ownFit)
                cell.fit = Fit::FitsOrText;
            else if (look->grouped) {
                cell.fit = Fit::Number;
                cell.appended = look->nines;
            } else if (look->nines > 0) {
                cell.fit = Fit::Nines;
                cell.appended = look->nines;
            } else if (look->fitTrimmed) {
                cell.fit = look->blanks > 0 ? Fit::TrimmedBlanks : Fit::Trimmed;
                cell.appended = look->blanks;
            } else if (look->fitLength >= 0) {
                cell.fit = Fit::Leading;
                cell.leading = look->fitLength;
            } else
                cell.fit = Fit::Text;
        }
        // Marks cells that count as written even when empty. renderRow uses it to choose what to
        // write singly and what to underline. Shading, unlike this mark, also needs a valid row
        // background.
        cell.written = fit || bold || (look && look->shaded) || coloured;
        if (bold)
            cell.shown |= ShownBold;
        if (look && look->shaded && backed)
            cell.shown |= ShownShaded;
    }
    return p;
}

// A row of the model into a fresh grid row: its texts, and cell by cell its fit, alignment and
// look, the current cell left where it is. A row that looks like a row rendered before it takes
// that row's look at once: its cells are only fitted.
void QueryWindow::renderRow(FlexGrid *g, CellFitter &fitter, RowModel::Row &row, int r, int index)
{
    static const QString none;
    // The totals grid can have fewer columns than the window, so the smaller count limits the
    // work.
    const int n = std::min<int>(int(m_columns.size()), g->Cols());
    const int cellCount = int(row.cells.size());
    const int fitCount = int(row.fits.size());
    // A fresh row takes the row's texts whole (shared, not copied cell by cell) when they fit.
    const bool whole = cellCount <= n;
    if (whole)
        g->showRowTexts(r, row.cells.data(), cellCount, m_rows.textStore());
    // Done before renderPlan, which picks the plan by the address and count of the row's looks.
    m_rows.settleLooks(row);
    RenderPlan &plan = renderPlan(g, row, n);
    for (int c = 0; c < n; ++c) {
        const RenderPlan::Cell &cell = plan.cells[size_t(c)];
        const QString &text = c < cellCount ? row.cells.at(c) : none;
        // Reached by rows with more cells than the grid has columns: the first n cells are written
        // singly and the rest are left out.
        if (!whole && (cell.written || !text.isEmpty()))
            g->setTextMatrix(r, c, text);
        // Each case sizes the column by a different text, while the cell shows its own. A
        // `leading` of 5 measures only the first 5 characters, and Nines measures the text
        // followed by `appended` nines, so "12" with 3 of them counts as "12999".
        switch (cell.fit) {
        case RenderPlan::Cell::None:
            break;
        case RenderPlan::Cell::Text:   // the row's texts stay as they are while the grid shows them
            fitter.widenKept(c, text);
            break;
        case RenderPlan::Cell::FitsOrText:
            // A fit text supplied by the row replaces the cell's text for measuring; cells past
            // the end of `fits` use their own.
            fitter.widenKept(c, c < fitCount ? row.fits.at(c) : text);
            break;
        case RenderPlan::Cell::Trimmed:
            fitter.widenKeptTrimmed(c, text);
            break;
        case RenderPlan::Cell::TrimmedBlanks:
            fitter.widenFollowed(c, QStringView(text).left(trimmedLength(text)), cell.appended, QLatin1Char(' '));
            break;
        case RenderPlan::Cell::Leading:
            fitter.widen(c, QStringView(text).left(cell.leading));
            break;
        case RenderPlan::Cell::Nines:
            fitter.widenFollowed(c, text, cell.appended, QLatin1Char('9'));
            break;
        case RenderPlan::Cell::Number:
            fitter.widenNumber(c, text, cell.appended);
            break;
        }
    }
    // Underlined cells show as their texts say (an empty one is not underlined): such a row
    // takes a look of its own.
    const bool plain = row.underlined == 0;
    // The plan records only whether a row is coloured, not in which colour, so the actual colours
    // are compared here before the look of the pattern row is copied.
    if (plain && plan.gridRow >= 0 && row.colour == plan.colour && row.background == plan.background) {
        g->copyRowLook(plan.gridRow, r);
    } else {
        QVarLengthArray<qint8, 64> aligns(n);
        QVarLengthArray<quint16, 64> shown(n);
        for (int c = 0; c < n; ++c) {
            const RenderPlan::Cell &cell = plan.cells[size_t(c)];
            shown[c] = cell.shown;
            // Undoes the + 1 of the plan; a cell without an alignment gives -1.
            aligns[c] = qint8(int(cell.shown & 0xff) - 1);
            if (cell.hidden)
                continue;
            if (row.underline(c) && (cell.written || (c < cellCount && !row.cells.at(c).isEmpty())))
                shown[c] |= ShownUnderlined;
            if (shown[c] & ShownBold)
                g->setCellFontBoldAt(r, c, true);
            if (shown[c] & ShownUnderlined)
                g->setCellFontUnderlineAt(r, c, true);
            if (plan.coloured)
                g->setCellForeColorAt(r, c, row.colour);
        }
        // A run of shaded cells takes the background at once.
        for (int c = 0; c < n;) {
            // With cells 2 to 4 shaded, `to` stops at 5 and one call covers columns 2 to 4. The
            // scan goes on at 6, because cell 5 is already known to be unshaded.
            int to = c;
            while (to < n && (shown[to] & ShownShaded))
                ++to;
            if (to > c)
                g->setCellBackColorAt(r, c, to - 1, row.background);
            c = to + 1;
        }
        g->setRowAlignments(r, aligns.constData(), n);
        // This row becomes the pattern for later rows with the same plan and colours. Underlined
        // rows are left out, since their look depends on which cells hold text.
        if (plain) {
            plan.gridRow = r;
            plan.colour = row.colour;
            plan.background = row.background;
        }
    }
    // The + 1 leaves 0 for grid rows without a model row, such as titles and the blank row.
    g->setRowData(r, index + 1);
}

// The row's sort keys go into the hidden columns that hold them, as cells of the row: the grid
// shows the row's cells as they are.
void QueryWindow::keysIntoCells(RowModel::Row &row) const
{
    // An empty key is skipped, so it does not wipe a key that produceRows has already put straight
    // into the hidden cell.
    const int n = std::min(row.keys.size(), int(m_columns.size()));
    for (int c = 0; c < n; ++c) {
        const int keyColumn = m_columns[size_t(c)].keyColumn;
        if (keyColumn >= 0 && keyColumn < int(m_columns.size()) && !row.keys.at(c).isEmpty())
            row.set(keyColumn, row.keys.at(c));
    }
}

void QueryWindow::flushRows()
{
    // For callers that cannot go on without room. The error reaches runQuery, which keeps and
    // finishes the rows already shown.
    if (!flushRowsWhileRoom())
        throw DbError(DbError::OutOfMemory, QStringLiteral("Memória insuficiente"), QStringLiteral("FlexGrid"));
}

bool QueryWindow::flushRowsWhileRoom()
{
    // Once full, the grid takes no more rows until runQuery resets the flag, even if a later call
    // brings more.
    if (m_gridFull)
        return false;
    // Makes room for what is shown plus what is waiting: 151 grid rows, 200 model rows and 150
    // rendered ones give 201.
    m_grid->reserveRows(m_grid->Rows() + m_rows.size() - m_rendered);
    for (; m_rendered < m_rows.size(); ++m_rendered) {
        if (m_rendered % 64 == 0)
            BusyWork::tick();   // the windows repaint now and then while rows are filled
        RowModel::Row &row = m_rows.at(m_rendered);
        // Skipped here, yet m_rendered moves past it. renderTotals searches the model for such
        // rows itself.
        if (row.kind == RowModel::Kind::GrandTotal && m_totals)
            continue;   // into the totals grid at the end
        keysIntoCells(row);
        // A row of its own before it is written: a grid out of capacity keeps the rows before.
        const int r = m_grid->Rows();
        try {
            m_grid->setRows(r + 1);
        } catch (const DbError &e) {
            if (e.number() != DbError::OutOfMemory)
                throw;
            // m_rendered stays on the row that found no room. The row remains in the model but has
            // no grid row, so rowsInGridOrder leaves it out.
            m_gridFull = true;
            return false;
        }
        if (m_fillColor.isValid())
            m_grid->setCellForeColorAt(r, 0, m_fillColor);
        // Keeps rowCounter one past the last row, as addRow does, for code that goes on from
        // there.
        rowCounter = r + 1;
        renderRow(m_grid, *m_fitter, row, r, m_rendered);
    }
    return true;
}

void QueryWindow::renderRows()
{
    // The result can be ignored because m_gridFull keeps it, and runQuery shows the capacity
    // message from that.
    flushRowsWhileRoom();
    renderTotals();
}

void QueryWindow::renderTotals()
{
    if (!m_totals || m_rows.count(RowModel::Kind::GrandTotal) == 0)
        return;
    // The grand total goes into the totals grid, column for column under the result grid;
    // with `totalsTitlesFrom` under the result grid's title rows, from that column on.
    m_totals->setMergeCells(FlexGrid::MergeNever);
    m_totals->setRows(0);
    // A negative m_totalsColumns means as many columns as the result grid; a larger number is cut
    // to that.
    const int totalsCols = m_totalsColumns >= 0 ? std::min(m_totalsColumns, m_grid->Cols()) : m_grid->Cols();
    m_totals->setCols(totalsCols);
    m_totals->setFixedRows(0);
    m_totals->setFixedCols(0);
    for (int c = 0; c < m_totals->Cols(); ++c)
        m_totals->setColWidth(c, 0);   // a column added now would bring a width of its own
    if (!m_totalsFitter)
        m_totalsFitter = std::make_unique<CellFitter>(m_totals, font());
    const int titleRows = m_options.totalsTitlesFrom >= 0 ? std::max(1, m_options.titleRows) : 0;
    for (int t = 0; t < titleRows && t < m_grid->Rows(); ++t) {
        m_totals->setRows(t + 1);
        for (int c = m_options.totalsTitlesFrom; c < totalsCols; ++c) {
            m_totals->setTextMatrix(t, c, m_grid->TextMatrix(t, c));
            // Alignment is read and set through the current cell, so the cursors of both grids
            // have to be moved for each title. finishGrid later puts the result grid's cursor on
            // its first data row.
            m_grid->setRow(t);
            m_grid->setCol(c);
            m_totals->setRow(t);
            m_totals->setCol(c);
            m_totals->setCellAlignment(m_grid->CellAlignment());
        }
    }
    // The whole model is searched, so the grand totals need not be its last rows.
    for (int i = 0; i < m_rows.size(); ++i) {
        RowModel::Row &row = m_rows.at(i);
        if (row.kind != RowModel::Kind::GrandTotal)
            continue;
        const int r = m_totals->Rows();
        m_totals->setRows(r + 1);
        renderRow(m_totals, *m_totalsFitter, row, r, i);
    }
    for (int c = 0; c < totalsCols; ++c) {
        // Both grids take the wider of the two widths so their columns line up: 80 above and 110
        // below make 110 in both.
        const int w = std::max(m_grid->ColWidth(c), m_totals->ColWidth(c));
        m_grid->setColWidth(c, w);
        m_totals->setColWidth(c, w);
    }
    // The titles are fixed only when a total stands below them. With two or more title rows the
    // first one merges equal neighbours, as in the result grid.
    if (titleRows > 0 && m_totals->Rows() > titleRows) {
        m_totals->setFixedRows(titleRows);
        if (titleRows >= 2) {
            m_totals->setMergeCells(FlexGrid::MergeRestrictAll);
            m_totals->setMergeRow(0, true);
        }
        m_totals->setRow(titleRows);
        m_totals->setCol(0);
    }
}

const RowModel::Row *QueryWindow::rowAt(int gridRow) const
{
    if (gridRow < 0 || gridRow >= m_grid->Rows())
        return nullptr;
    const qint64 d = m_grid->RowData(gridRow);
    // Title rows and the blank row carry 0 and give null. The pointer is good only until the next
    // query clears the model.
    return d > 0 && d <= m_rows.size() ? &m_rows.at(int(d - 1)) : nullptr;
}

std::vector<const RowModel::Row *> QueryWindow::rowsInGridOrder() const
{
    std::vector<const RowModel::Row *> list;
    list.reserve(size_t(m_rows.size()));
    // Rows come in the order the grid shows them, so a header sort is respected, followed by those
    // of the totals grid. Grid rows without a model row are passed over.
    for (FlexGrid *g : {m_grid, m_totals}) {
        if (!g)
            continue;
        for (int r = 0; r < g->Rows(); ++r) {
            const qint64 d = g->RowData(r);
            if (d > 0 && d <= m_rows.size())
                list.push_back(&m_rows.at(int(d - 1)));
        }
    }
    return list;
}

void QueryWindow::finishGridExtra()
{
    if (m_options.titleRows >= 2) {
        m_grid->setMergeCells(FlexGrid::MergeRestrictAll);
        m_grid->setMergeRow(0, true);
    }
}

void QueryWindow::finishGrid()
{
    FlexGrid *g = m_grid;
    const int titleRows = std::max(1, m_options.titleRows);
    // With nothing under the titles the grid stays hidden and disabled as runQuery left it.
    if (g->Rows() <= titleRows)
        return;
    // The filler column takes up the unused width: columns adding up to 600 in a gridWidth of 800
    // widen it by 200. A listing already wide enough is left alone.
    if (m_options.fillerColumn >= 0 && m_options.fillerColumn < g->Cols()) {
        int total = 0;
        for (int c = 0; c < g->Cols(); ++c)
            total += g->ColWidth(c);
        if (total < m_options.gridWidth)
            g->setColWidth(m_options.fillerColumn,
                           g->ColWidth(m_options.fillerColumn) + m_options.gridWidth - total);
    }
    // Titles are fixed only now that rows exist below them, and the cursor goes to the first data
    // row.
    g->setFixedRows(titleRows);
    g->setRow(titleRows);
    g->setFixedCols(std::min(m_options.fixedCols, g->Cols()));
    g->setCol(0);
    finishGridExtra();
    g->setRedraw(true);
    g->setEnabled(true);
    g->setVisible(true);
    // The focus comes last, since a hidden or disabled grid could not take it.
    g->setFocus();
}

void QueryWindow::runQuery()
{
    ModCMDFoc::DisableNavButtons(this, QStringLiteral("N"));
    if (!validateParams()) {
        ModCMDFoc::EnableNavButtons(this, QStringLiteral("N"));
        return;
    }
    setFocus();
    ModCMDFoc::DisableQueryButtons(this);
    setOwnButtons(false);
    setBusy(true);
    BusyWork::tick();   // the work starts: its first tick, as after each batch of rows

    // Everything belonging to the previous listing is reset before defineColumns: totals, rows,
    // plans with their slots, and the full flag.
    clearTotals();
    // The grids let the rows go before the model does: the model then fills the store they
    // showed again instead of a new one.
    for (FlexGrid *grid : {m_grid, m_totals})
        if (grid)
            grid->setRows(0);
    m_rows.clear();
    m_rendered = 0;
    m_renderPlans.clear();
    m_nextRenderPlan = 0;
    m_planByLooks.fill(0);
    m_gridFull = false;
    FlexGrid *g = m_grid;
    defineColumns();
    const int cols = std::max<int>(1, int(m_columns.size()));
    bool found = false;
    // Out of capacity: what was filled stays, is finished and totalled.
    auto outOfCapacity = [this] {
        m_cmdImprimir->setEnabled(true);
        m_cmdGeraArq->setEnabled(true);
        setBusy(false);
        platform::prompter().message(m_options.capacityMessage);
    };
    try {
        for (FlexGrid *grid : {m_grid, m_totals}) {
            if (!grid)
                continue;
            grid->setEnabled(false);
            grid->setVisible(false);
        }
        g->setRedraw(false);
        g->setMergeCells(FlexGrid::MergeNever);
        // The title rows are unfixed while the grid is cut back to one row; finishGrid fixes them
        // again.
        g->setFixedRows(0);
        g->setFixedCols(0);
        g->setRows(1);
        g->setCols(cols);
        g->Clear();
        g->setRow(0);
        g->setCol(0);
        rowCounter = 0;
        // Taken from the freshly cleared grid as the starting text colour of new rows.
        m_fillColor = g->CellForeColor();
        // The columns start at 0 and grow as texts are fitted, so a listing gets no wider than it
        // needs and hidden columns stay invisible.
        for (int c = 0; c < cols; ++c)
            g->setColWidth(c, 0);
        if (m_totals) {
            m_totals->setRows(0);   // no total of an earlier query stays under the new rows
            for (int c = 0; c < m_totals->Cols(); ++c)
                m_totals->setColWidth(c, 0);
        }
        m_fitter = std::make_unique<CellFitter>(g, font());
        m_totalsFitter.reset();

        writeHeader();
        // rowCounter tells how many title rows the header used, so a header of two rows keeps
        // both.
        g->setRows(std::max(g->Rows(), rowCounter));
        // The main statement is read ahead while the rows are made (it reads to its end); the
        // side queries run before it or, where the window says so, while it starts.
        bool sideDone = true;
        platform::Recordset rs;
        if (m_options.sideQueriesAlongside) {
            // The callback stores its result in sideDone as well as returning it, so the test
            // below works the same for both orders of the side queries.
            rs = session().db().openListing(queryStatement(), [&] { return sideDone = sideQueries(); });
        } else {
            sideDone = sideQueries();
            if (sideDone)
                rs = session().db().openListing(queryStatement());
        }
        // The side queries called the listing off without an error. The buttons come back for a
        // new try, while the grids remain hidden.
        if (!sideDone) {
            g->setRedraw(true);
            setBusy(false);
            m_cmdConsultar->setEnabled(true);
            ModCMDFoc::EnableNavButtons(this, QStringLiteral("N"));
            return;
        }
        found = fillRows(rs);
        if (found) {
            m_cmdImprimir->setEnabled(true);
            m_cmdGeraArq->setEnabled(true);
        }
        // The grid filled up without an exception: fillRows returned normally and has already
        // rendered the totals.
        if (m_gridFull)
            outOfCapacity();
    } catch (const DbError &e) {
        if (e.number() == DbError::OutOfMemory) {
            outOfCapacity();
            renderTotals();   // the grand total of the rows produced before the stop, if any
        } else if (e.number() != DbError::NoCurrentRecord) {
            g->setRedraw(true);
            setBusy(false);
            modCode::ReportAndClose(e);
            return;
        }
    }
    try {
        finishGrid();
        // Needed although finishGrid does the same, because that method returns early when there
        // are only title rows.
        g->setRedraw(true);
        writeTotals();
        if (m_totals && m_totals->Rows() > 0) {
            m_totals->setEnabled(true);
            m_totals->setVisible(true);
        }
    } catch (const DbError &e) {
        g->setRedraw(true);
        setBusy(false);
        modCode::ReportAndClose(e);
        return;
    }
    setBusy(false);
    // Events are handled while the query button is still disabled, so clicks made during the work
    // do not start another query.
    QApplication::processEvents();
    m_cmdConsultar->setEnabled(true);
    setOwnButtons(true);
    ModCMDFoc::EnableNavButtons(this, QStringLiteral("N"));
}

// ---------------------------------------------------------------- sort and scroll

bool QueryWindow::sortRule(int clickedCol, int *keyCol, bool *numeric)
{
    // A listing with groups is not sorted, since sorting would part the rows from their group
    // lines.
    if (m_rows.hasGroups() || clickedCol < 0 || clickedCol >= int(m_columns.size()))
        return false;
    // A column can name another one as its sort key: a date shown in column 2 with its sortable
    // form in hidden column 5 gives keyCol 5.
    const Column &col = m_columns[size_t(clickedCol)];
    if (col.sort == Sort::None)
        return false;
    *keyCol = col.keyColumn >= 0 ? col.keyColumn : clickedCol;
    *numeric = col.sort == Sort::Numeric;
    return true;
}

void QueryWindow::gridClicked()
{
    const int titleRows = std::max(1, m_options.titleRows);
    // A click on any title row counts, and there must be at least one row below the titles to
    // sort.
    if (m_grid->MouseRow() < 0 || m_grid->MouseRow() >= titleRows || m_grid->Rows() <= titleRows)
        return;
    ModAjuG::SortByClickedHeader(
        m_grid, [this](int clickedCol, int *keyCol, bool *numeric) { return sortRule(clickedCol, keyCol, numeric); },
        m_sortDescending);
}

void QueryWindow::resultScrolled()
{
    // Keeps the totals under their columns during sideways scrolling. The totals grid may have
    // fewer columns, so a position it does not have is not set.
    if (m_totals && m_totals->Cols() > m_grid->LeftCol())
        m_totals->setLeftCol(m_grid->LeftCol());
}

// ---------------------------------------------------------------- the other buttons

void QueryWindow::clearWindow()
{
    for (FlexGrid *grid : {m_grid, m_totals}) {
        if (!grid)
            continue;
        grid->setEnabled(false);
        grid->setVisible(false);
    }
    // Disabling "Imprimir" also makes resultsOnScreen false, so changing an option afterwards
    // starts no query.
    ModCMDFoc::DisableQueryButtons(this);
    setOwnButtons(false);
    for (auto &f : m_fields) {
        if (f->keptOnClear)
            continue;
        auto *edit = static_cast<QLineEdit *>(f->widget);
        if (f->isDate)
            static_cast<DateBox *>(edit)->setDigits(f->startValue);
        else
            edit->setText(f->startValue);
    }
    // Check mode keeps the handlers from running a query or moving the focus while options and
    // boxes return to their defaults. clearExtra runs under the same protection.
    inCheckMode([&] {
        for (auto &g : m_groups) {
            g->buttons[size_t(g->defaultIndex)]->setChecked(true);
            g->mode = g->defaultIndex;
        }
        for (size_t i = 0; i < m_checks.size(); ++i)
            m_checks[i]->setChecked(m_checkDefaults[i]);
        clearExtra();
    });
    m_cmdConsultar->setEnabled(true);
    // The window can name the control that receives the focus; without a name it goes to the first
    // field.
    if (!m_options.clearFocus.isEmpty()) {
        if (auto *w = findChild<QWidget *>(m_options.clearFocus))
            w->setFocus();
    } else if (!m_fields.empty()) {
        m_fields.front()->widget->setFocus();
    }
}

void QueryWindow::print()
{
    Report *rep = m_options.hasReport ? report() : nullptr;
    if (!rep) {
        platform::prompter().message(QStringLiteral("Opção não disponivel"));
        return;
    }
    // The wrapper lives on the stack, so RunReport has to be done with it when it returns.
    CheckedReport checked(*rep, this, m_options.printValidates);
    RunReport(this, checked, QStringLiteral("N"), m_options.ownButtons);
}

void QueryWindow::exportGrid()
{
    // Null means no export window was opened, and then nothing is locked.
    if (GridExportWindow *w = OpenGridExport(this, m_grid, m_options.exportMinimum, exportLayout())) {
        connect(w, &QObject::destroyed, this, &QueryWindow::exportClosed);
        if (!m_options.exportLocksMenuItem.isEmpty()) {
            const QString item = m_options.exportLocksMenuItem;
            setEnabled(false);
            if (MainFrame *frame = mainFrame())
                frame->setMenuItemEnabled(item, false);
            // The handler is connected without a receiver object, so it runs even after this
            // window is gone. The guarded pointer covers that case, and the menu item is enabled
            // again either way.
            const QPointer<QueryWindow> self(this);
            connect(w, &QObject::destroyed, [self, item] {
                if (self)
                    self->setEnabled(true);
                if (MainFrame *frame = mainFrame())
                    frame->setMenuItemEnabled(item, true);
            });
        }
    }
}

GridExportOptions QueryWindow::exportLayout() const
{
    GridExportOptions layout;
    layout.titleGroups = m_options.exportTitleGroups;
    // The function uses this window and its model, so the layout must not be used after the window
    // is gone or asked about rows of an earlier query.
    layout.rowOf = [this](int gridRow) { return rowAt(gridRow); };
    return layout;
}

} // namespace services
