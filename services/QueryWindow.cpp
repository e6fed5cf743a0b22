#include "services/QueryWindow.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/ApplicationSearch.h"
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

namespace services {

using platform::DbError;
using platform::FlexGrid;

namespace {

constexpr int px(int twips) { return twips / FlexGrid::TwipsPerPixel; }

const QString HintLimpar = QStringLiteral("Cancelar a operação em andamento");
const QString HintFim = QStringLiteral("Termina o programa");
const QString HintConsultar = QStringLiteral("Inicia a consulta com os parâmetros solicitados");

bool isEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// The report of a query window, with the window's parameter check in front when asked for.
class CheckedReport : public Report
{
public:
    CheckedReport(Report &inner, QueryWindow *window, bool validates)
        : m_inner(inner), m_window(window), m_validates(validates) {}
    platform::PrintSurface::Orientation orientation() const override { return m_inner.orientation(); }
    bool validate() override { return (!m_validates || m_window->validateParams()) && m_inner.validate(); }
    int pageHeader(ReportPage &page) override { return m_inner.pageHeader(page); }
    int rowCount() const override { return m_inner.rowCount(); }
    void printRow(ReportPage &page, int index) override { m_inner.printRow(page, index); }
    void printClosing(ReportPage &page) override { m_inner.printClosing(page); }

private:
    Report &m_inner;
    QueryWindow *m_window;
    bool m_validates;
};

} // namespace

// ---------------------------------------------------------------- DateBox

DateBox::DateBox(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999; "));
}

QString DateBox::digits() const
{
    QString d = text();
    d.remove(QLatin1Char('/'));
    d.remove(QLatin1Char(' '));
    return d;
}

void DateBox::setDigits(const QString &digits)
{
    setText(digits);
}

// ---------------------------------------------------------------- building

QueryWindow::QueryWindow(const Options &options, QWidget *parent) : QWidget(parent), m_options(options)
{
    setObjectName(options.name);
    setAttribute(Qt::WA_DeleteOnClose);
    // The window itself can hold the focus while an action switches its buttons off, so that
    // the focus does not wander into a field meanwhile.
    setFocusPolicy(Qt::ClickFocus);
    resize(px(15135), px(10080));
    m_sortDescending = options.sortFirstDescending;

    auto *outer = new QVBoxLayout(this);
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
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblComentário"));
    m_hint->setFrameShape(QFrame::Box);
    outer->addWidget(m_hint);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addStretch(1);
    outer->addLayout(m_buttonRow);

    m_pChave = new QLineEdit(QStringLiteral("PChaveRel"), this);
    m_pChave->setObjectName(QStringLiteral("PChave"));
    m_pChave->setVisible(false);

    connect(m_grid, &FlexGrid::Click, this, &QueryWindow::gridClicked);
    connect(m_grid, &FlexGrid::Scroll, this, &QueryWindow::resultScrolled);
}

QueryWindow::~QueryWindow()
{
    setBusy(false);
}

void QueryWindow::placeItem(QWidget *item)
{
    const int cols = std::max(1, m_options.panelColumns);
    m_panelLayout->addWidget(item, m_panelItems / cols, m_panelItems % cols, Qt::AlignLeft | Qt::AlignTop);
    ++m_panelItems;
}

QueryWindow::Field &QueryWindow::addField(const Field &spec)
{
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
    if (spec.isDate && f->f2 == F2Kind::None)
        f->f2 = F2Kind::Calendar;
    placeItem(item);
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

void QueryWindow::addRange(const QString &initialName, const QString &finalName, const QString &caption, int width,
                           const QString &initialHint, const QString &finalHint, const QString &message,
                           bool focusFinalOnFailure)
{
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
        f->width = width;
        f->startValue = i == 0 ? QString() : QString(width, QLatin1Char('Z'));
        f->hint = i == 0 ? initialHint : finalHint;
        f->rangeField = true;
        f->initialOfPair = i == 0;
        f->pairIndex = first + 1 - i;
        f->label = label;
        if (i == 0) {
            f->rangeMessage = message;
            f->rangeFocusFinal = focusFinalOnFailure;
        }
        auto *edit = new QLineEdit(f->startValue, item);
        edit->setObjectName(f->name);
        edit->setMaxLength(width);
        lay->addWidget(edit, 1, i);
        f->widget = edit;
        m_fields.push_back(std::move(f));
    }
    placeItem(item);
}

void QueryWindow::addDatePair(const QString &initialName, const QString &finalName, const QString &caption,
                              const QString &initialHint, const QString &finalHint, bool required,
                              const QString &requiredMessage)
{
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
        f->width = 8;
        f->hint = i == 0 ? initialHint : finalHint;
        f->isDate = true;
        f->requiredDate = required;
        f->requiredMessage = requiredMessage;
        f->f2 = F2Kind::Calendar;
        f->initialOfPair = i == 0;
        f->pairIndex = first + 1 - i;
        f->label = label;
        auto *box = new DateBox(item);
        box->setObjectName(f->name);
        lay->addWidget(box, 1, i);
        f->widget = box;
        m_fields.push_back(std::move(f));
    }
    placeItem(item);
}

QueryWindow::OptionGroup &QueryWindow::addOptionGroup(const OptionGroup &spec)
{
    auto g = std::make_unique<OptionGroup>(spec);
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
        connect(b, &QRadioButton::clicked, this, [this, name, i] { optionClicked(name, i); });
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
    connect(box, &QCheckBox::clicked, this, [this, name] {
        if (m_checkMode.isEmpty())
            checkBoxClicked(name);
    });
    placeItem(box);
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
    m_cmdGeraArq->setEnabled(false);
    m_cmdImprimir->setEnabled(false);
    for (const QString &name : std::as_const(m_options.absentButtons))
        if (auto *b = button(name))
            b->setVisible(false);
    connect(m_cmdGeraArq, &QPushButton::clicked, this, &QueryWindow::exportGrid);
    connect(m_cmdImprimir, &QPushButton::clicked, this, &QueryWindow::print);
    connect(m_cmdConsultar, &QPushButton::clicked, this, &QueryWindow::runQuery);
    connect(m_cmdLimpar, &QPushButton::clicked, this, &QueryWindow::clearWindow);
    connect(m_cmdFim, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    if (m_options.functionCode != 0)
        setProperty("HelpContextID", m_options.functionCode);
    setWindowTitle(ChildWindowTitle(m_options.title, m_options.longCompanyName));
    installPreview(this);
}

void QueryWindow::installPreview(QWidget *w)
{
    const auto children = w->findChildren<QWidget *>();
    for (QWidget *c : children)
        c->installEventFilter(this);
}

// ---------------------------------------------------------------- access

int QueryWindow::indexOf(const QString &name) const
{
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
    for (auto &g : m_groups)
        if (g->name == name)
            return g.get();
    return nullptr;
}

int QueryWindow::mode(const QString &groupName) const
{
    for (const auto &g : m_groups)
        if (g->name == groupName)
            return g->mode;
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
    return m_cmdImprimir && m_cmdImprimir->isEnabled();
}

void QueryWindow::inCheckMode(const std::function<void()> &f)
{
    const QString saved = m_checkMode;
    m_checkMode = QStringLiteral("V");
    f();
    m_checkMode = saved;
}

QString QueryWindow::padField(const QString &name)
{
    Field *f = field(name);
    if (!f)
        return {};
    auto *edit = static_cast<QLineEdit *>(f->widget);
    QString t = edit->text();
    ModConverte::AposToSpace(t);
    t = modCode::PadKey(t, f->width);
    edit->setText(t);
    return t;
}

void QueryWindow::refuse(const QString &name, const QString &message)
{
    platform::prompter().message(message, platform::Prompter::Icon::Warning);
    setFocus();
    if (Field *f = field(name)) {
        f->widget->setFocus();
        f->error = true;
    }
}

void QueryWindow::focusNext(const QString &name)
{
    const int i = indexOf(name);
    QString next = i >= 0 ? m_fields[size_t(i)]->next : QString();
    if (next.isEmpty() && i >= 0 && i + 1 < int(m_fields.size()))
        next = m_fields[size_t(i) + 1]->name;
    if (!next.isEmpty()) {
        if (auto *w = findChild<QWidget *>(next)) {
            w->setFocus();
            return;
        }
    }
    if (m_cmdConsultar->isEnabled())
        m_cmdConsultar->setFocus();
    else if (m_options.fallbackToFim && m_cmdFim->isEnabled())
        m_cmdFim->setFocus();
}

// ---------------------------------------------------------------- Enter and validation

bool QueryWindow::enterField(const QString &name)
{
    Field *f = field(name);
    if (!f)
        return true;
    f->error = false;
    if (f->isDate)
        return enterDate(*f);
    if (f->padOnEnter)
        padField(name);
    if (f->validate && !f->validate()) {
        f->error = true;
        return false;
    }
    if (m_checkMode.isEmpty())
        focusNext(name);
    return true;
}

bool QueryWindow::enterDate(Field &f)
{
    auto *box = static_cast<DateBox *>(f.widget);
    QString d = box->digits();
    if (d.isEmpty()) {
        if (f.requiredDate) {
            refuse(f.name, f.requiredMessage);
            return false;
        }
    } else {
        modCode::ExpandDate6(d);
        box->setDigits(d);
        const QDate date = d.size() == 8 ? QDate::fromString(d, QStringLiteral("ddMMyyyy")) : QDate();
        if (!date.isValid()) {
            refuse(f.name, m_options.invalidDateMessage);
            return false;
        }
        box->setDigits(date.toString(QStringLiteral("ddMMyyyy")));
        if (!f.initialOfPair && f.pairIndex >= 0) {
            Field &initial = *m_fields[size_t(f.pairIndex)];
            if (!static_cast<DateBox *>(initial.widget)->isBlank()) {
                bool ok = false;
                inCheckMode([&] { ok = enterField(initial.name); });
                if (!ok) {
                    f.error = true;
                    return false;
                }
                const QDate from = QDate::fromString(static_cast<DateBox *>(initial.widget)->digits(),
                                                     QStringLiteral("ddMMyyyy"));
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
    if (m_checkMode.isEmpty())
        focusNext(f.name);
    return true;
}

bool QueryWindow::validateParams()
{
    for (auto &f : m_fields)
        if (f->rangeField)
            padField(f->name);
    for (auto &f : m_fields) {
        if (!f->validated)
            continue;
        inCheckMode([&] { enterField(f->name); });
        if (f->error)
            return false;
    }
    for (auto &f : m_fields) {
        if (!f->rangeField || !f->initialOfPair)
            continue;
        Field &fin = *m_fields[size_t(f->pairIndex)];
        if (text(f->name) > text(fin.name)) {
            platform::prompter().message(f->rangeMessage, platform::Prompter::Icon::Warning);
            setFocus();
            (f->rangeFocusFinal ? fin.widget : f->widget)->setFocus();
            return false;
        }
    }
    for (auto &g : m_groups) {
        bool chosen = false;
        for (QRadioButton *b : g->buttons)
            chosen = chosen || b->isChecked();
        if (!chosen) {
            g->buttons[size_t(g->defaultIndex)]->setChecked(true);
            g->mode = g->defaultIndex;
        }
    }
    return true;
}

void QueryWindow::optionClicked(const QString &groupName, int index)
{
    OptionGroup *g = group(groupName);
    if (!g)
        return;
    bool chosen = false;
    for (QRadioButton *b : g->buttons)
        chosen = chosen || b->isChecked();
    if (!chosen || index < 0 || index >= int(g->buttons.size())) {
        g->buttons[size_t(g->defaultIndex)]->setChecked(true);
        g->mode = g->defaultIndex;
    } else {
        g->mode = index;
    }
    if (!m_checkMode.isEmpty())
        return;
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

bool QueryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (previewKey(w, static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::FocusIn: {
        const int i = indexOf(w->objectName());
        if (i >= 0 && m_fields[size_t(i)]->widget == w) {
            ModCMDFoc::FieldGotFocus(w, m_fields[size_t(i)]->hint);
        } else if (w == m_grid || w == m_totals) {
            ModCMDFoc::FieldGotFocus(w, m_options.gridHint);
        } else if (w == m_cmdLimpar) {
            m_hint->setText(HintLimpar);
        } else if (w == m_cmdFim) {
            m_hint->setText(HintFim);
        } else if (w == m_cmdConsultar) {
            if (m_options.refreshCheck) {
                if (m_pChave->text() == QLatin1String("Voltar")) {
                    m_pChave->clear();
                    QMetaObject::invokeMethod(this, &QueryWindow::runQuery, Qt::QueuedConnection);
                }
            } else {
                m_hint->setText(HintConsultar);
            }
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            for (auto &g : m_groups)
                for (size_t k = 0; k < g->buttons.size(); ++k)
                    if (g->buttons[k] == radio)
                        ModCMDFoc::FieldGotFocus(w, k < size_t(g->hints.size()) ? g->hints.at(int(k)) : QString());
        } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
            if (m_checks.end() != std::find(m_checks.begin(), m_checks.end(), box))
                ModCMDFoc::FieldGotFocus(w, box->property("kqHint").toString());
        }
        break;
    }
    case QEvent::FocusOut: {
        const int i = indexOf(w->objectName());
        if (i >= 0 && m_fields[size_t(i)]->widget == w) {
            if (m_fields[size_t(i)]->isDate) {
                // A six-digit date is widened in the box, without any check.
                auto *box = static_cast<DateBox *>(w);
                QString d = box->digits();
                if (d.size() == 6)
                    box->setDigits(modCode::ExpandDate6(d));
            }
            ModCMDFoc::FieldLostFocus(w);
        } else if (w == m_grid || w == m_totals || qobject_cast<QRadioButton *>(w) || qobject_cast<QCheckBox *>(w)) {
            ModCMDFoc::FieldLostFocus(w);
        } else if (w == m_cmdLimpar || w == m_cmdFim || (w == m_cmdConsultar && !m_options.refreshCheck)) {
            m_hint->clear();
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool QueryWindow::previewKey(QWidget *target, QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        ModHelp::OpenWindowHelp(this);
        return true;
    }
    if (e->key() == Qt::Key_F2) {
        pressF2(target);
        return true;   // consumed whatever the control
    }
    if (!isEnter(e))
        return false;
    const int i = indexOf(target->objectName());
    if (i >= 0 && m_fields[size_t(i)]->widget == target) {
        enterField(target->objectName());
        return true;
    }
    if (auto *radio = qobject_cast<QRadioButton *>(target)) {
        // Enter acts as a click with the button's own index; the choice itself does not change.
        for (auto &g : m_groups)
            for (size_t k = 0; k < g->buttons.size(); ++k)
                if (g->buttons[k] == radio) {
                    optionClicked(g->name, g->buttons[k]->isChecked() ? int(k) : g->mode);
                    return true;
                }
        return true;
    }
    if (auto *box = qobject_cast<QCheckBox *>(target)) {
        if (m_checkMode.isEmpty())
            checkBoxClicked(box->objectName());
        return true;
    }
    if (auto *button = qobject_cast<QPushButton *>(target)) {
        if (button->isEnabled())
            button->click();
        return true;
    }
    return false;
}

void QueryWindow::pressF2(QWidget *target)
{
    if (target == m_grid || target == m_totals) {
        ModAjuG::CopySelection(static_cast<FlexGrid *>(target));
        return;
    }
    const int i = indexOf(target->objectName());
    if (i < 0 || m_fields[size_t(i)]->widget != target)
        return;
    Field &f = *m_fields[size_t(i)];
    switch (f.f2) {
    case F2Kind::None:
        break;
    case F2Kind::Lookup:
        ShowLookup(f.lookupCaption, f.lookupSql ? f.lookupSql() : QString());
        break;
    case F2Kind::Item:
        session().LookupCaption = QStringLiteral("Selecione um Código de Item");
        ShowItemSearch();
        target->setFocus();
        break;
    case F2Kind::Application:
        ShowApplicationSearch();
        break;
    case F2Kind::Calendar:
        dateF2(f);
        break;
    case F2Kind::Custom:
        if (f.customF2)
            f.customF2();
        break;
    }
}

void QueryWindow::dateF2(Field &f)
{
    auto *box = static_cast<DateBox *>(f.widget);
    if (box->isBlank())
        box->setText(modCode::ServerNow().toString(QStringLiteral("dd/MM/yyyy")));
    QString d = box->digits();
    modCode::ExpandDate6(d);
    QDate date = d.size() == 8 ? QDate::fromString(d, QStringLiteral("ddMMyyyy")) : QDate();
    if (date.isValid()) {
        Calendar calendar;
        if (calendar.GetDate(date))
            box->setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    }
    box->setFocus();
}

bool QueryWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        SetActiveForm(this);
    return QWidget::event(e);
}

// ---------------------------------------------------------------- the query

void QueryWindow::setBusy(bool on)
{
    if (on && !m_busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!on && m_busy)
        QApplication::restoreOverrideCursor();
    m_busy = on;
}

void QueryWindow::setOwnButtons(bool enabled)
{
    for (const QString &name : std::as_const(m_options.ownButtons))
        if (auto *b = button(name))
            b->setEnabled(enabled);
}

int QueryWindow::addRow()
{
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
    if (!m_totalsFitter)
        m_totalsFitter = std::make_unique<CellFitter>(m_totals, font());
    m_totalsFitter->fit(row, col, alignment, text);
    m_totals->setTextMatrix(row, col, text);
}

void QueryWindow::writeHeader()
{
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const Column &col = m_columns[c];
        if (col.hidden)
            continue;
        fitAndWrite(0, int(c), col.number ? FlexGrid::AlignRightTop : FlexGrid::AlignLeftCenter, col.title);
    }
    rowCounter = 1;
}

void QueryWindow::writeRecord(const platform::Recordset &rs, int row)
{
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const Column &col = m_columns[c];
        const QString t = col.text ? col.text(rs) : (m_sourceIndex[c] >= 0 ? rs.text(m_sourceIndex[c]) : QString());
        if (col.hidden)
            m_grid->setTextMatrix(row, int(c), t);
        else
            fitAndWrite(row, int(c), col.number ? FlexGrid::AlignRightCenter : FlexGrid::AlignLeftCenter, t);
    }
}

bool QueryWindow::fillRows(platform::Recordset &rs)
{
    if (rs.eof()) {
        addRow();   // one blank row
        return false;
    }
    m_sourceIndex.assign(m_columns.size(), -1);
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (!m_columns[c].source.isEmpty())
            m_sourceIndex[c] = rs.indexOf(m_columns[c].source);
    while (!rs.eof()) {
        const int r = addRow();
        writeRecord(rs, r);
        accumulate(rs);
        rs.moveNext();
    }
    return true;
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
    if (g->Rows() <= titleRows)
        return;
    if (m_options.fillerColumn >= 0 && m_options.fillerColumn < g->Cols()) {
        int total = 0;
        for (int c = 0; c < g->Cols(); ++c)
            total += g->ColWidth(c);
        if (total < m_options.gridWidth)
            g->setColWidth(m_options.fillerColumn,
                           g->ColWidth(m_options.fillerColumn) + m_options.gridWidth - total);
    }
    g->setFixedRows(titleRows);
    g->setRow(titleRows);
    g->setFixedCols(std::min(m_options.fixedCols, g->Cols()));
    g->setCol(0);
    finishGridExtra();
    g->setRedraw(true);
    g->setEnabled(true);
    g->setVisible(true);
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
    QApplication::processEvents();

    clearTotals();
    FlexGrid *g = m_grid;
    const int cols = std::max<int>(1, int(m_columns.size()));
    bool found = false;
    try {
        for (FlexGrid *grid : {m_grid, m_totals}) {
            if (!grid)
                continue;
            grid->setEnabled(false);
            grid->setVisible(false);
        }
        g->setRedraw(false);
        g->setMergeCells(FlexGrid::MergeNever);
        g->setFixedRows(0);
        g->setFixedCols(0);
        g->setRows(1);
        g->setCols(cols);
        g->Clear();
        g->setRow(0);
        g->setCol(0);
        rowCounter = 0;
        m_fillColor = g->CellForeColor();
        for (int c = 0; c < cols; ++c)
            g->setColWidth(c, 0);
        if (m_totals)
            for (int c = 0; c < m_totals->Cols(); ++c)
                m_totals->setColWidth(c, 0);
        m_fitter = std::make_unique<CellFitter>(g, font());
        m_totalsFitter.reset();

        writeHeader();
        g->setRows(std::max(g->Rows(), rowCounter));
        platform::Recordset rs = session().db().openRecordset(querySql());
        found = fillRows(rs);
        if (found) {
            m_cmdImprimir->setEnabled(true);
            m_cmdGeraArq->setEnabled(true);
        }
    } catch (const DbError &e) {
        if (e.number() == DbError::OutOfMemory) {
            // Out of capacity: what was filled stays, is finished and totalled.
            m_cmdImprimir->setEnabled(true);
            m_cmdGeraArq->setEnabled(true);
            setBusy(false);
            platform::prompter().message(m_options.capacityMessage);
        } else if (e.number() != DbError::NoCurrentRecord) {
            g->setRedraw(true);
            setBusy(false);
            modCode::ReportAndClose(e);
            return;
        }
    }
    try {
        finishGrid();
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
    QApplication::processEvents();
    m_cmdConsultar->setEnabled(true);
    setOwnButtons(true);
    ModCMDFoc::EnableNavButtons(this, QStringLiteral("N"));
}

// ---------------------------------------------------------------- sort and scroll

bool QueryWindow::sortRule(int, int *, bool *)
{
    return false;
}

void QueryWindow::gridClicked()
{
    const int titleRows = std::max(1, m_options.titleRows);
    if (m_grid->MouseRow() < 0 || m_grid->MouseRow() >= titleRows || m_grid->Rows() <= titleRows)
        return;
    int keyCol = 0;
    bool numeric = false;
    if (!sortRule(m_grid->MouseCol(), &keyCol, &numeric))
        return;
    ModAjuG::SortByHeader(m_grid, keyCol, numeric ? ModAjuG::SortKind::Numeric : ModAjuG::SortKind::Text,
                          m_sortDescending);
}

void QueryWindow::resultScrolled()
{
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
    ModCMDFoc::DisableQueryButtons(this);
    setOwnButtons(false);
    for (auto &f : m_fields) {
        auto *edit = static_cast<QLineEdit *>(f->widget);
        if (f->isDate)
            static_cast<DateBox *>(edit)->setDigits(f->startValue);
        else
            edit->setText(f->startValue);
    }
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
    CheckedReport checked(*rep, this, m_options.printValidates);
    RunReport(this, checked, QStringLiteral("N"), m_options.ownButtons);
}

void QueryWindow::exportGrid()
{
    if (GridExportWindow *w = OpenGridExport(this, m_options.exportMinimum)) {
        connect(w, &QObject::destroyed, this, &QueryWindow::exportClosed);
        if (!m_options.exportLocksMenuItem.isEmpty()) {
            const QString item = m_options.exportLocksMenuItem;
            setEnabled(false);
            if (MainFrame *frame = mainFrame())
                frame->setMenuItemEnabled(item, false);
            const QPointer<QueryWindow> self(this);
            connect(w, &QObject::destroyed, [self, item] {
                if (self)
                    self->setEnabled(true);
                if (MainFrame *frame = mainFrame())
                    frame->setMenuItemEnabled(item, true);
            });
        }
        exportOpened(w);
    }
}

std::optional<CostParameters> QueryWindow::readWindowCostParameters(const QString &unit)
{
    try {
        return readCostParameters(session().CurrentCompany, unit);
    } catch (const DbError &e) {
        if (e.number() != DbError::NoCurrentRecord)
            modCode::ReportAndClose(e);
    }
    return std::nullopt;
}

void QueryWindow::refuseMissingCostParameters()
{
    setWindowTitle(m_options.title);
    platform::prompter().message(
        QStringLiteral("Informações insuficientes para consulta. Verifique parâmetros de Custos"));
}

} // namespace services
