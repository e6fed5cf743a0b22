/*
 * Maintains the rows of one table through a key field, a set of data fields and an optional grid.
 * A window is constructed from its options, then given fields and buttons, then completed by
 * finishSetup(), which creates the action buttons that setKeyState() needs. Entering the key runs
 * keyCheck(), which looks the row up and enables either the insert button or the update and delete
 * buttons; the writes build their SQL from the same field list. Afterwards focusKey() moves the
 * focus back, and on the key field keyFocused() resets the state and reloads the grid.
 */
#include "services/MaintenanceWindow.h"
#include "services/Named.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/GridFill.h"
#include "services/GridHelpers.h"
#include "services/LookupDialog.h"
#include "services/ModConverte.h"
#include "services/Session.h"
#include "services/modCode.h"

#include "services/DateBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace services {

using platform::DbError;
using platform::FlexGrid;

namespace {

constexpr int px(int twips) { return twips / FlexGrid::TwipsPerPixel; }

void setLabelColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

// ---------------------------------------------------------------- fields

QVariant MaintenanceWindow::DataField::value() const
{
    switch (type) {
    case Type::Text:
        return edit->text();
    case Type::Date: {
        const QDate d = date->date();
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
    }
    case Type::Option:
        // The position of the checked button picks the stored value: with values {"A", "I"} the
        // second button gives "I". Where the list is too short for the position, the position
        // itself is stored, here "1".
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                return int(i) < values.size() ? values.at(int(i)) : QString::number(i);
        return QString();
    case Type::Check:
        return check->isChecked() ? checkedValue : uncheckedValue;
    }
    return {};
}

void MaintenanceWindow::DataField::setValue(const QString &stored)
{
    // Stored values may be padded with blanks; these are dropped so that the comparisons below
    // hold and the box shows no padding.
    QString t = stored;
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    switch (type) {
    case Type::Text:
        ModCMDFoc::ShowValue(edit, t);
        break;
    case Type::Date:
        date->setDate(QDate::fromString(t, QStringLiteral("yyyyMMdd")));
        break;
    case Type::Option:
        // A value that matches no button leaves the choice as it was.
        for (size_t i = 0; i < buttons.size(); ++i) {
            const QString v = int(i) < values.size() ? values.at(int(i)) : QString::number(i);
            if (v.trimmed() == t.trimmed())
                buttons[i]->setChecked(true);
        }
        break;
    case Type::Check:
        // The flag decides what a third value means. With "S" as checked and "N" as unchecked, a
        // blank column ticks the box when checkedUnlessUnchecked is set and unticks it otherwise.
        check->setChecked(checkedUnlessUnchecked ? t != uncheckedValue.trimmed() : t == checkedValue.trimmed());
        break;
    }
}

void MaintenanceWindow::DataField::clear()
{
    switch (type) {
    case Type::Text:
    case Type::Date:
        // A date field's edit points to its DateBox, so one call clears both types.
        edit->clear();
        break;
    case Type::Option:
        if (!buttons.empty())
            buttons.front()->setChecked(true);
        break;
    case Type::Check:
        check->setChecked(false);
        break;
    }
}

// Gives the control that stands for the field in the chain; for an option group that is the first
// button.
QWidget *MaintenanceWindow::DataField::control() const
{
    if (edit)
        return edit;
    if (check)
        return check;
    return buttons.empty() ? nullptr : buttons.front();
}

// ---------------------------------------------------------------- building

MaintenanceWindow::MaintenanceWindow(const Options &options, QWidget *parent)
    : ChildWindow(options, parent), m_options(options)
{
    m_sortDescending = options.sortFirstDescending;

    auto *outer = new QVBoxLayout(this);
    m_top = new QVBoxLayout;
    outer->addLayout(m_top);
    m_panel = new QWidget(this);
    m_panelLayout = new QGridLayout(m_panel);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_panel);

    m_keyLabel = new QLabel(options.keyCaption, m_panel);
    m_keyLabel->setObjectName(options.keyLabelName);
    m_key = new QLineEdit(m_panel);
    m_key->setObjectName(options.keyName);
    m_key->setMaxLength(options.keyWidth);
    m_panelLayout->addWidget(m_keyLabel, m_panelRow++, 0, Qt::AlignLeft);
    m_panelLayout->addWidget(m_key, m_panelRow++, 0, Qt::AlignLeft);
    m_normalLabel = m_keyLabel->palette().color(QPalette::ButtonText);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("grdconsulta"));
    m_grid->setVisible(false);
    outer->addWidget(m_grid, 1);
    // A window without a grid still has the object, at height 0, so the code that uses m_grid
    // needs no null tests.
    if (!options.hasGrid)
        m_grid->setFixedHeight(0);
    m_hint = addHintLine(outer);
    m_buttonRow = new QHBoxLayout;
    outer->addLayout(m_buttonRow);
    outer->addStretch(options.hasGrid ? 0 : 1);

    // The grid keeps its room while hidden (the window's minimum size holds it).
    QSizePolicy policy = m_grid->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_grid->setSizePolicy(policy);
    connect(m_grid, &FlexGrid::Click, this, &MaintenanceWindow::gridClicked);
    connect(m_grid, &FlexGrid::DblClick, this, &MaintenanceWindow::gridDoubleClicked);

    // The key field: its check places the focus itself; F2 lists the keys when the window has a list.
    chain().add(m_key).check([this] { return keyCheck(); }).onF2([this] {
        if (!m_options.keyLookupCaption.isEmpty())
            ShowLookup(m_options.keyLookupCaption, m_options.keyLookupSql);
    });
}

MaintenanceWindow::~MaintenanceWindow() = default;

MaintenanceWindow::DataField &MaintenanceWindow::addDataField(const DataField &spec)
{
    // The field lives on the heap because the lambdas below keep fp: growing m_fields moves the
    // owning pointers but not the fields.
    auto f = std::make_unique<DataField>(spec);
    DataField *fp = f.get();
    f->label = new QLabel(spec.caption, m_panel);
    if (!spec.labelName.isEmpty())
        f->label->setObjectName(spec.labelName);
    m_panelLayout->addWidget(f->label, m_panelRow++, 0, Qt::AlignLeft);
    switch (spec.type) {
    case DataField::Type::Text:
    case DataField::Type::Date:
        if (spec.type == DataField::Type::Date) {
            f->date = new DateBox(m_panel);
            f->edit = f->date;
        } else {
            f->edit = new QLineEdit(m_panel);
            if (spec.width > 0)
                f->edit->setMaxLength(spec.width);
        }
        f->edit->setObjectName(spec.name);
        m_panelLayout->addWidget(f->edit, m_panelRow++, 0);
        setHint(f->edit, [fp] { return fp->hint; });
        break;
    case DataField::Type::Option: {
        auto *frame = new QGroupBox(m_panel);
        frame->setObjectName(spec.name + QStringLiteral("Frame"));
        auto *lay = new QHBoxLayout(frame);
        for (int i = 0; i < spec.choices.size(); ++i) {
            auto *b = new QRadioButton(spec.choices.at(i), frame);
            b->setObjectName(QStringLiteral("%1(%2)").arg(spec.name).arg(i));
            b->setChecked(i == 0);
            lay->addWidget(b);
            setHint(b, [fp] { return fp->hint; });
            f->buttons.push_back(b);
        }
        m_panelLayout->addWidget(frame, m_panelRow++, 0, Qt::AlignLeft);
        break;
    }
    case DataField::Type::Check:
        f->check = new QCheckBox(spec.caption, m_panel);
        f->check->setObjectName(spec.name);
        f->label->setVisible(false);
        m_panelLayout->addWidget(f->check, m_panelRow++, 0, Qt::AlignLeft);
        setHint(f->check, [fp] { return fp->hint; });
        // The user changing the box moves on as Enter does (the window's own steps do not).
        connect(f->check, &QCheckBox::clicked, this, [this, fp] {
            // The index is looked up on the click because the field enters m_fields only at the
            // end of this method.
            const int i = fieldIndex(fp->check);
            if (i >= 0)
                dataEnter(i);
        });
        break;
    }
    // Every control of the field is a link of the chain, followed by the next field's control;
    // after the last field the chain ends at the first action that can take the focus.
    for (QWidget *control : {static_cast<QWidget *>(fp->edit), static_cast<QWidget *>(fp->check)})
        if (control)
            chainDataField(control, fp);
    for (QRadioButton *b : fp->buttons)
        chainDataField(b, fp);
    // Field order is set by the order of these calls. It decides the walk of the Enter key, the
    // order of columns in the statements and the grid column that gridRowToFields() reads.
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

void MaintenanceWindow::chainDataField(QWidget *control, DataField *f)
{
    chain()
        .add(control)
        .check([f] {
            // Set anew by each check, so `error` tells the outcome of the last one. A field
            // without a validate function is accepted.
            f->error = false;
            if (f->validate && !f->validate()) {
                f->error = true;
                return false;
            }
            return true;
        })
        .next([this, f]() -> QWidget * {
            // Searched when the step is taken, not when the chain is built, since the next field
            // does not exist yet at that point. For the last field the null result leaves the
            // choice to the end of the chain.
            for (size_t i = 0; i + 1 < m_fields.size(); ++i)
                if (m_fields[i].get() == f)
                    return m_fields[i + 1]->control();
            return nullptr;
        })
        .onF2([f] {
            // A lookup takes precedence over the calendar. The query is built at the moment of F2,
            // so it can depend on what other fields hold then.
            if (!f->lookupCaption.isEmpty())
                ShowLookup(f->lookupCaption, f->lookupSql ? f->lookupSql() : platform::Statement());
            else if (f->date)
                f->date->pickFromCalendar();   // as every date field
        });
}

void MaintenanceWindow::addPanelWidget(QWidget *widget)
{
    widget->setParent(m_panel);
    m_panelLayout->addWidget(widget, m_panelRow++, 0, Qt::AlignLeft);
}

void MaintenanceWindow::addAboveKey(QWidget *widget)
{
    widget->setParent(this);
    m_top->addWidget(widget);
}

// The button goes to the end of the row as it stands, so a call before finishSetup() places it
// left of the standard buttons. The caller connects its click.
QPushButton *MaintenanceWindow::addOwnButton(const QString &name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setMinimumSize(px(950), px(450));
    m_buttonRow->addWidget(b);
    m_options.ownButtons << name;
    if (!hint.isEmpty())
        setHint(b, hint);
    return b;
}

// Call it after the fields and own buttons are added and before the first key check: setKeyState()
// dereferences cmdIncluir, cmdAlterar and cmdExcluir, which do not exist until now.
void MaintenanceWindow::finishSetup()
{
    auto make = [this](const QString &name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setMinimumSize(px(950), px(450));
        m_buttonRow->addWidget(b);
        if (!hint.isEmpty())
            setHint(b, hint);
        return b;
    };
    // "A&nterior" and "&Próximo" stand at the left end, before the window's own buttons.
    if (m_options.navigation) {
        auto *prev = make(QStringLiteral("cmdAnterior"), QStringLiteral("A&nterior"), QStringLiteral("Exibir o registro anterior"));
        auto *next = make(QStringLiteral("cmdPróximo"), QStringLiteral("&Próximo"), QStringLiteral("Exibir o próximo registro"));
        // Each insertion at 0 pushes the rest to the right, so "next" goes in first and ends up
        // second.
        m_buttonRow->insertWidget(0, next);
        m_buttonRow->insertWidget(0, prev);
        connect(prev, &QPushButton::clicked, this, &MaintenanceWindow::previous);
        connect(next, &QPushButton::clicked, this, &MaintenanceWindow::next);
    }
    auto *inc = make(QStringLiteral("cmdIncluir"), QStringLiteral("&Incluir"), m_options.hintIncluir);
    auto *exc = make(QStringLiteral("cmdExcluir"), QStringLiteral("&Excluir"), m_options.hintExcluir);
    auto *alt = make(QStringLiteral("cmdAlterar"), QStringLiteral("&Alterar"), m_options.hintAlterar);
    auto *lim = make(QStringLiteral("cmdLimpar"), QStringLiteral("&Limpar"), m_options.hintLimpar);
    auto *fim = make(QStringLiteral("cmdFim"), QStringLiteral("&Fim"), m_options.hintFim);
    connect(inc, &QPushButton::clicked, this, &MaintenanceWindow::include);
    connect(exc, &QPushButton::clicked, this, &MaintenanceWindow::remove);
    connect(alt, &QPushButton::clicked, this, &MaintenanceWindow::alter);
    connect(lim, &QPushButton::clicked, this, &MaintenanceWindow::clearWindow);
    connect(fim, &QPushButton::clicked, this, &ChildWindow::closeWindow);
    for (QPushButton *b : {inc, exc, alt})
        b->setEnabled(false);
    chain().setEnd({inc, alt, fim}, true);
    // Absent buttons are hidden rather than left out, because setKeyState() still looks them up by
    // name.
    for (const QString &name : std::as_const(m_options.absentButtons))
        if (auto *b = button(name))
            b->setVisible(false);

    setHint(m_grid, [this] { return m_options.gridHint; });
    watchControls();
    // The window opens with the focus in the key field, which fills the grid.
    m_key->setFocus();
}

// ---------------------------------------------------------------- access

QString MaintenanceWindow::key() const
{
    return m_key->text();
}

MaintenanceWindow::DataField *MaintenanceWindow::dataField(const QString &name)
{
    return findNamed(m_fields, name);
}

QString MaintenanceWindow::text(const QString &name) const
{
    if (name == m_options.keyName)
        return m_key->text();
    for (const auto &f : m_fields)
        if (f->name == name)
            return f->value().toString();
    return {};
}

void MaintenanceWindow::setText(const QString &name, const QString &text)
{
    if (name == m_options.keyName) {
        m_key->setText(text);
        return;
    }
    if (DataField *f = dataField(name))
        f->setValue(text);
}

QPushButton *MaintenanceWindow::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

QString MaintenanceWindow::navFlag() const
{
    return m_options.navigation ? QStringLiteral("S") : QStringLiteral("N");
}

int MaintenanceWindow::fieldIndex(QWidget *w) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const DataField &f = *m_fields[i];
        if ((f.edit && f.edit == w) || (f.check && f.check == w)
            || std::find(f.buttons.begin(), f.buttons.end(), w) != f.buttons.end())
            return int(i);
    }
    return -1;
}

// NoRow allows only inserting, RowExists only altering and deleting, NoKey none of them. A red key
// caption tells that the key has been looked up.
void MaintenanceWindow::setKeyState(KeyState state)
{
    m_state = state;
    button(QStringLiteral("cmdIncluir"))->setEnabled(state == KeyState::NoRow);
    button(QStringLiteral("cmdAlterar"))->setEnabled(state == KeyState::RowExists);
    button(QStringLiteral("cmdExcluir"))->setEnabled(state == KeyState::RowExists);
    setLabelColour(m_keyLabel, state == KeyState::NoKey ? m_normalLabel : QColor(Qt::red));
}

// ---------------------------------------------------------------- key check and validation

QStringList MaintenanceWindow::rowColumns() const
{
    // The key comes first and a repeated column is taken once. rowStatement() and step() share
    // this list, so showRow() can read the result of either.
    QStringList cols{m_options.keyColumn};
    for (const auto &f : m_fields)
        if (!f->column.isEmpty() && !cols.contains(f->column))
            cols << f->column;
    return cols;
}

MaintenanceWindow::Statement MaintenanceWindow::rowStatement(const QString &key)
{
    return {QStringLiteral("SELECT ") + rowColumns().join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                + m_options.table + QStringLiteral(" WHERE ") + m_options.keyColumn + QStringLiteral(" = ?"),
            {key}};
}

MaintenanceWindow::Statement MaintenanceWindow::insertStatement()
{
    // Columns and values grow in step, one mark for each column: a key K, a field D and an extra E
    // give INSERT INTO t (K, D, E) VALUES (?, ?, ?). Duplicates are not filtered here, so no
    // written field or extra may repeat a column.
    QStringList cols{m_options.keyColumn};
    QVariantList values{key()};
    for (const auto &f : m_fields)
        if (f->written && !f->column.isEmpty()) {
            cols << f->column;
            values << f->value();
        }
    for (const auto &[column, value] : m_options.insertExtras) {
        cols << column;
        values << value;
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    return {QStringLiteral("INSERT INTO ") + m_options.table + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
            values};
}

MaintenanceWindow::Statement MaintenanceWindow::updateStatement()
{
    QStringList sets;
    QVariantList values;
    for (const auto &f : m_fields)
        if (f->written && !f->column.isEmpty()) {
            sets << f->column + QStringLiteral(" = ?");
            values << f->value();
        }
    // The key value goes last because its mark stands in the WHERE clause, after the SET marks.
    // insertExtras play no part in an update.
    values << key();
    return {QStringLiteral("UPDATE ") + m_options.table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                + QStringLiteral(" WHERE ") + m_options.keyColumn + QStringLiteral(" = ?"),
            values};
}

MaintenanceWindow::Statement MaintenanceWindow::deleteStatement()
{
    return {QStringLiteral("DELETE FROM ") + m_options.table + QStringLiteral(" WHERE ") + m_options.keyColumn
                + QStringLiteral(" = ?"),
            {key()}};
}

// Adds up the rows that use the key: two references give SELECT (SELECT COUNT(*) ...) + (SELECT
// COUNT(*) ...) AS USOS with the key bound twice. Without references the statement is empty, and
// remove() skips the count.
MaintenanceWindow::Statement MaintenanceWindow::referenceStatement()
{
    if (m_options.references.empty())
        return {};
    QStringList counts;
    QVariantList values;
    for (const Reference &r : m_options.references) {
        counts << QStringLiteral("(SELECT COUNT(*) FROM ") + r.table + QStringLiteral(" WHERE ") + r.column
                      + QStringLiteral(" = ?)");
        values << key();
    }
    return {QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")) + QStringLiteral(" AS USOS"), values};
}

void MaintenanceWindow::showRow(const platform::Recordset &rs)
{
    const int k = rs.indexOf(m_options.keyColumn);
    if (k >= 0)
        m_key->setText(rs.text(k));
    for (auto &f : m_fields) {
        if (f->column.isEmpty())
            continue;
        const int i = rs.indexOf(f->column);
        if (i >= 0)
            f->setValue(rs.text(i));
    }
}

// Looks up the typed key and sets the key state by what it finds. Outside check mode it also shows
// the row and moves the focus on; in check mode, used by validateWrite(), it does neither. It
// returns false for a blank key, a key refused by keyRule() or a database error it has to report.
bool MaintenanceWindow::keyCheck()
{
    m_keyError = false;
    if (m_key->text().trimmed().isEmpty()) {
        m_keyError = true;
        refuse(m_key, m_options.blankKeyMessage);
        return false;
    }
    // The normalised key is put back into the box, because the write statements take it from there
    // through key() and must hit the same row that was looked up.
    QString k = m_key->text();
    ModConverte::AposToSpace(k);
    k = modCode::PadKey(k, m_options.keyWidth);
    m_key->setText(k);
    if (!keyRule(k)) {
        m_keyError = true;
        return false;
    }
    try {
        const Statement st = rowStatement(k);
        platform::Recordset rs = session().db().openRecordset(st);
        if (!rs.eof()) {
            // During a write the fields hold the user's changes; showing the stored row would
            // overwrite them just before they are saved.
            if (!checking())
                showRow(rs);
            setKeyState(KeyState::RowExists);
        } else {
            setKeyState(KeyState::NoRow);
        }
    } catch (const DbError &e) {
        if (e.number() != DbError::NoCurrentRecord) {
            modCode::ReportAndClose(e);
            m_keyError = true;
            return false;
        }
        setKeyState(KeyState::NoRow);
    }
    if (!checking()) {
        if (!m_fields.empty()) {
            m_fields.front()->edit->setFocus();
        } else {
            // Without data fields the key is the last field: the first enabled action.
            setFocus();
            FocusFirstAvailable({button(QStringLiteral("cmdIncluir")), button(QStringLiteral("cmdAlterar")),
                                 button(QStringLiteral("cmdExcluir")), button(QStringLiteral("cmdFim"))},
                                true);
        }
    }
    return true;
}

bool MaintenanceWindow::validateWrite()
{
    // Padding comes before the rules so that they see the text that will be written.
    for (auto &f : m_fields) {
        if (!f->padBeforeWrite || f->type != DataField::Type::Text)
            continue;
        QString t = f->edit->text();
        ModConverte::AposToSpace(t);
        ModCMDFoc::ShowValue(f->edit, modCode::PadKey(t, f->width));
    }
    bool ok = false;
    // The order is scope, key, data, and the first refusal ends it. The scope and key checks run
    // in check mode; dataRules() is called outside it.
    inCheckMode([&] { ok = scopeRules(); });
    if (!ok)
        return false;
    inCheckMode([&] { ok = keyCheck(); });
    if (!ok || m_keyError)
        return false;
    return dataRules();
}

// ---------------------------------------------------------------- the writes

void MaintenanceWindow::include()
{
    write(true);
}

void MaintenanceWindow::alter()
{
    write(false);
}

// Inserts or updates the row after validation. Each return turns the navigation buttons back on,
// except the one after ReportAndClose.
void MaintenanceWindow::write(bool insert)
{
    ModCMDFoc::DisableNavButtons(this, navFlag());
    if (!validateWrite()) {
        ModCMDFoc::EnableNavButtons(this, navFlag());
        return;
    }
    // The focus goes to the window first: disabling the button that has it would let Qt pass the
    // focus to another control.
    setFocus();
    ModCMDFoc::DisableEditButtons(this);
    setBusy(true);
    QApplication::processEvents();
    try {
        const Statement st = insert ? insertStatement() : updateStatement();
        platform::Database &db = session().db();
        // If execute throws, neither commit() nor written() is reached, so written() runs only for
        // a committed change. An update that changes no row does not call it either.
        platform::Transaction t(db);
        const int changed = db.execute(st);
        t.commit();
        if (!insert && changed == 0) {
            // The row went meanwhile: nothing was written, and the user is told so.
            setBusy(false);
            platform::prompter().message(m_options.noRowMessage, platform::Prompter::Icon::Warning);
        } else {
            written();
        }
    } catch (const DbError &e) {
        setBusy(false);
        // A locked row and, on an insert, a duplicate key give a message and leave the window
        // open; this method does not clear the typed values.
        if (e.number() == DbError::RecordLocked) {
            platform::prompter().message(m_options.lockMessage, platform::Prompter::Icon::Warning);
        } else if (insert && e.number() == DbError::DuplicateKey) {
            // Another user included the key first: the window stays open.
            platform::prompter().message(m_options.duplicateKeyMessage, platform::Prompter::Icon::Warning);
        } else {
            modCode::ReportAndClose(e);
            return;
        }
    }
    setBusy(false);
    QApplication::processEvents();
    focusKey();
    ModCMDFoc::EnableNavButtons(this, navFlag());
}

void MaintenanceWindow::remove()
{
    ModCMDFoc::DisableNavButtons(this, navFlag());
    setFocus();
    ModCMDFoc::DisableEditButtons(this);
    setBusy(true);
    QApplication::processEvents();
    try {
        const Statement ref = referenceStatement();
        qint64 uses = 0;
        // The count runs before the delete transaction; a single use is enough to refuse, and an
        // empty or null total counts as none.
        if (!ref.sql.isEmpty()) {
            platform::Recordset rs = session().db().openRecordset(ref);
            if (!rs.eof() && !rs.value(0).isNull())
                uses = rs.value(0).toLongLong();
        }
        if (uses > 0) {
            setBusy(false);
            platform::prompter().message(m_options.referenceMessage, platform::Prompter::Icon::Warning);
            setBusy(true);
        } else {
            const Statement st = deleteStatement();
            platform::Database &db = session().db();
            platform::Transaction t(db);
            db.execute(st);
            t.commit();
            written();
        }
    } catch (const DbError &e) {
        setBusy(false);
        // Here a driver failure is taken as a delete the database refused and gets its own
        // message, where write() would report and close. NoCurrentRecord passes without a message.
        if (e.number() == DbError::RecordLocked) {
            platform::prompter().message(m_options.lockMessage, platform::Prompter::Icon::Warning);
        } else if (e.number() == DbError::DriverFailure || e.number() == 3156) {
            platform::prompter().message(m_options.refusedDeleteMessage, platform::Prompter::Icon::Warning);
        } else if (e.number() != DbError::NoCurrentRecord) {
            modCode::ReportAndClose(e);
            return;
        }
    }
    ModCMDFoc::EnableNavButtons(this, navFlag());
    setBusy(false);
    QApplication::processEvents();
    focusKey();
}

void MaintenanceWindow::clearWindow()
{
    setBusy(true);
    QApplication::processEvents();
    ModCMDFoc::DisableEditButtons(this);
    setLabelColour(m_keyLabel, m_normalLabel);
    m_key->clear();
    for (auto &f : m_fields)
        f->clear();
    clearExtra();
    setBusy(false);
    focusKey(m_options.clearFocus);
}

// ---------------------------------------------------------------- navigation

bool MaintenanceWindow::step(bool backwards, const QString &from)
{
    // The order follows the direction, so the nearest key comes first: from C among A to D, going
    // back lists B then A and takes B, while going forward takes D. Only the first record is read.
    const QString sql = QStringLiteral("SELECT ") + rowColumns().join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + m_options.table + QStringLiteral(" WHERE ") + m_options.keyColumn
        + (backwards ? QStringLiteral(" < ?") : QStringLiteral(" > ?")) + QStringLiteral(" ORDER BY ")
        + m_options.keyColumn + (backwards ? QStringLiteral(" DESC") : QString());
    platform::Recordset rs = session().db().openRecordset({sql, {from}});
    if (rs.eof())
        return false;
    showRow(rs);
    return true;
}

void MaintenanceWindow::previous()
{
    navigate(true);
}

void MaintenanceWindow::next()
{
    navigate(false);
}

void MaintenanceWindow::navigate(bool backwards)
{
    try {
        QString k = m_key->text();
        ModConverte::AposToSpace(k);
        k = modCode::PadKey(k, m_options.keyWidth);
        m_key->setText(k);
        if (!step(backwards, k)) {
            // Past the end: from the other end of the table (the highest key going back, the
            // lowest going forward).
            m_key->setText(QString(m_options.keyWidth, backwards ? QLatin1Char('Z') : QLatin1Char(' ')));
            // With a width of 4 the search restarts below "ZZZZ" going back, or above four blanks
            // going forward.
            step(backwards, m_key->text());
        }
    } catch (const DbError &e) {
        if (e.number() != DbError::NoCurrentRecord) {
            modCode::ReportAndClose(e);
            return;
        }
    }
    // The row shown has not been checked as a key yet, so the edit buttons go off until the user
    // confirms it.
    ModCMDFoc::DisableEditButtons(this);
    focusKey();
}

// ---------------------------------------------------------------- the grid

platform::Statement MaintenanceWindow::gridSql()
{
    // Columns without a source, such as computed ones, stay out of the SELECT. ORDER BY 1
    // therefore sorts by the first column that has a source.
    QStringList cols;
    for (const GridColumn &c : m_gridColumns)
        if (!c.source.isEmpty())
            cols << c.source;
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_options.table
        + QStringLiteral(" ORDER BY 1");
}

void MaintenanceWindow::fitAndWrite(int row, int col, int alignment, const QString &text)
{
    if (!m_fitter)
        m_fitter = std::make_unique<CellFitter>(m_grid, font());
    m_fitter->fit(row, col, alignment, text);
    m_grid->setTextMatrix(row, col, text);
}

void MaintenanceWindow::writeGridRow(const platform::Recordset &rs, int row)
{
    for (size_t c = 0; c < m_gridColumns.size(); ++c) {
        const GridColumn &col = m_gridColumns[c];
        QString t;
        // A text function wins over the source column, and its result is taken as it is; text read
        // from the source loses its trailing blanks, which would widen the column.
        if (col.text) {
            t = col.text(rs);
        } else if (!col.source.isEmpty()) {
            t = rs.text(col.source);
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
        }
        // Hidden columns skip the fitting, so they keep the width 0 that loadGrid() gave them.
        if (col.hidden)
            m_grid->setTextMatrix(row, int(c), t);
        else
            fitAndWrite(row, int(c), col.alignment, t);
    }
}

void MaintenanceWindow::loadGrid()
{
    if (!m_options.hasGrid)
        return;
    setBusy(true);
    FlexGrid *g = m_grid;
    const int cols = std::max<int>(1, int(m_gridColumns.size()));
    bool finish = true;
    try {
        // The grid stays disabled and hidden unless the load ends with a row to show.
        g->setEnabled(false);
        g->setVisible(false);
        // Fixed rows and columns are released before the grid shrinks to the single title row;
        // they are set again once data rows exist.
        g->setFixedRows(0);
        g->setFixedCols(0);
        g->setRows(1);
        g->setCols(cols);
        g->Clear();
        // Fitting only widens, so widths start from 0 for each load; otherwise the columns would
        // keep the widest text of an earlier load.
        for (int c = 0; c < cols; ++c)
            g->setColWidth(c, 0);
        m_fitter = std::make_unique<CellFitter>(g, font());
        for (size_t c = 0; c < m_gridColumns.size(); ++c)
            if (!m_gridColumns[c].hidden)
                fitAndWrite(0, int(c), m_gridColumns[c].alignment, m_gridColumns[c].title);
        platform::Recordset rs = session().db().openRecordset(gridSql());
        while (!rs.eof()) {
            const int r = g->Rows();
            g->setRows(r + 1);
            writeGridRow(rs, r);
            rs.moveNext();
        }
    } catch (const DbError &e) {
        // With capacityHandled set, running out of room keeps the rows read so far, and they are
        // shown. Other errors, except NoCurrentRecord, clear `finish` and leave the grid hidden.
        if (e.number() == DbError::OutOfMemory && m_options.capacityHandled) {
            setBusy(false);
            platform::prompter().message(m_options.capacityMessage);
        } else if (e.number() != DbError::NoCurrentRecord) {
            setBusy(false);
            modCode::ReportAndClose(e);
            finish = false;
        }
    }
    // The added blank row makes an empty table show as a grid; gridDoubleClicked() ignores it
    // because its first cell is empty.
    if (finish && g->Rows() == 1 && m_options.emptyGridShowsRow)
        g->setRows(2);
    if (finish && g->Rows() > 1) {
        g->setFixedRows(1);
        g->setRow(1);
        g->setFixedCols(std::min(m_options.fixedCols, g->Cols()));
        if (m_options.fillerColumn >= 0 && m_options.fillerColumn < g->Cols() && m_options.gridWidth > 0) {
            int total = 0;
            for (int c = 0; c < g->Cols(); ++c)
                total += g->ColWidth(c);
            // The filler column takes the shortfall: with gridWidth 10000, a total of 8200 and a
            // filler of 1000 it becomes 2800. A grid already wider is not narrowed.
            if (total < m_options.gridWidth)
                g->setColWidth(m_options.fillerColumn, g->ColWidth(m_options.fillerColumn) + m_options.gridWidth - total);
        }
        g->setCol(0);
        g->setEnabled(true);
        g->setVisible(true);
    }
    setBusy(false);
    QApplication::processEvents();
}

bool MaintenanceWindow::sortRule(int clickedCol, int *keyCol, bool *numeric)
{
    if (clickedCol < 0 || clickedCol >= int(m_gridColumns.size()))
        return false;
    *keyCol = clickedCol;
    *numeric = false;
    return true;
}

void MaintenanceWindow::gridClicked()
{
    if (m_grid->MouseRow() != 0 || m_grid->Rows() <= 1)
        return;
    // One direction flag serves all columns and is flipped by the sort, so clicking another column
    // continues the alternation.
    ModAjuG::SortByClickedHeader(
        m_grid, [this](int clickedCol, int *keyCol, bool *numeric) { return sortRule(clickedCol, keyCol, numeric); },
        m_sortDescending);
}

// Works by position: column 0 is the key and column i + 1 fills field i, so the grid columns must
// follow the order of the fields. Fields beyond the last column keep their content.
void MaintenanceWindow::gridRowToFields(int row)
{
    m_key->setText(m_grid->TextMatrix(row, 0));
    for (size_t i = 0; i < m_fields.size() && int(i) + 1 < m_grid->Cols(); ++i)
        m_fields[i]->setValue(m_grid->TextMatrix(row, int(i) + 1));
}

void MaintenanceWindow::gridDoubleClicked()
{
    const int row = m_grid->Row();
    // MouseRow guards against a double click on the title row, where the current row may still be
    // a data row.
    if (m_grid->MouseRow() < 1 || row < 1 || m_grid->TextMatrix(row, 0).isEmpty())
        return;
    gridRowToFields(row);
    // The lookup replaces the grid's copies with the values now in the table and sets the key
    // state. With a disabled key just the grid's values are shown.
    if (m_key->isEnabled())
        keyCheck();   // as after Enter, not silently
}

// ---------------------------------------------------------------- keys and focus

void MaintenanceWindow::focusKey()
{
    focusKey(m_options.returnFocus);
}

void MaintenanceWindow::focusKey(const QString &controlName)
{
    if (!controlName.isEmpty()) {
        // A name that finds no control falls through to the key field.
        if (auto *w = findChild<QWidget *>(controlName)) {
            // The control's focus reaction runs also when it has the focus already.
            if (QApplication::focusWidget() == w)
                focusEntered(w);
            else
                w->setFocus();
            return;
        }
    }
    // The key field receiving the focus resets the key state and refills the grid; when it
    // has the focus already (or the window is not the active one) that runs here.
    if (QApplication::focusWidget() == m_key) {
        keyFocused();
        return;
    }
    m_key->setFocus();
    // When setFocus() took effect, the focus reaction has already run keyFocused(); the test keeps
    // it from running twice.
    if (QApplication::focusWidget() != m_key)
        keyFocused();
}

void MaintenanceWindow::keyFocused()
{
    // The state is reset first, so the write buttons are off while the grid loads and its
    // processEvents() call lets clicks through.
    setKeyState(KeyState::NoKey);
    loadGrid();
    ModCMDFoc::FieldGotFocus(m_key, m_options.keyHint);
}

void MaintenanceWindow::dataEnter(int index)
{
    chain().enter(m_fields[size_t(index)]->control());
}

void MaintenanceWindow::focusEntered(QWidget *w)
{
    if (w == m_key)
        keyFocused();
}

void MaintenanceWindow::focusLeft(QWidget *w)
{
    if (w == m_key) {
        ModCMDFoc::FieldLostFocus(w);
        return;
    }
    const int i = fieldIndex(w);
    if (i < 0)
        return;
    DataField &f = *m_fields[size_t(i)];
    // Apostrophes are replaced as the field is left, only in text fields that ask for it. setText
    // is skipped when there are none, so an unchanged text is not rewritten.
    if (f.type == DataField::Type::Text && f.aposToSpaceOnLeave) {
        QString t = f.edit->text();
        if (t.contains(QLatin1Char('\'')))
            f.edit->setText(ModConverte::AposToSpace(t));
    }
}

} // namespace services
