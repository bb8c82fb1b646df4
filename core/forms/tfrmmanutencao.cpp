/*
 * Carries out the maintenance verbs on one dataset and ties edit controls to its fields in both
 * directions. What the user enters goes through grava into the field, and a dataset change goes
 * through TabelaMudou and carrega back into the controls, with carregando_ marking the second
 * direction so that it does not write back. The flag digitado_ records that a control wrote to a
 * field since the last state change and decides whether closing asks first. Verbs that cannot go
 * on show a message and throw Abort, which also stops an override that called them.
 */
#include "core/forms/tfrmmanutencao.h"

#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/abort.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/ui/ui.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QWindowStateChangeEvent>

#include <exception>

namespace nvx::core {

namespace {

const char* const Atencao = "Atenção";

void aviso(const char* texto)
{
    ui::warning(u8(texto), u8(Atencao));
}

} // namespace

TFrmManutencao::TFrmManutencao(db::DataSet* tabela, QWidget* parent)
    : TFrmBase(parent)
    , tabela_(tabela)
{
    inicia();
}

// tabela_ is read from propria_, which works because propria_ is declared first and so initialised
// first. For the same reason it is destroyed after the listener.
TFrmManutencao::TFrmManutencao(std::unique_ptr<db::DataSet> tabela, QWidget* parent)
    : TFrmBase(parent)
    , propria_(std::move(tabela))
    , tabela_(propria_.get())
{
    inicia();
}

void TFrmManutencao::inicia()
{
    setObjectName(QStringLiteral("FrmManutencao"));
    setWindowTitle(u8("Manutenção"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    if (!tabela_) {
        aviso("Tabela não definida\rContate o Suporte técnico");
        // Thrown while constructing, so the destructor body does not run for this object; only its
        // bases and the members already built are destroyed.
        throw Abort();
    }
    ouvinte_ = std::make_unique<db::DataSetListener>(
        tabela_->listen([this](db::DataSetChange mudanca, int) { TabelaMudou(mudanca); }));
}

TFrmManutencao::~TFrmManutencao()
{
    // A dataset of the data module freed before the screen is left alone.
    if (!tabela_ || !ouvinte_->active())
        return;
    // Stops the notifications before the cancel below, which would otherwise reach TabelaMudou
    // when the derived screen is already destroyed.
    ouvinte_->reset();
    // However the screen goes away, it leaves nothing half entered in the dataset.
    if (tabela_->editing()) {
        // An exception leaving a destructor would end the program, so a failed cancel is dropped.
        try {
            tabela_->cancel();
        } catch (...) {
        }
    }
}

void TFrmManutencao::Incluir()
{
    tabela_->append();
}

void TFrmManutencao::Alterar()
{
    if (tabela_->isEmpty()) {
        aviso("Cadastro Vazio");
        throw Abort();
    }
    // Only database errors get this message; any other exception passes through unchanged.
    try {
        tabela_->edit();
    } catch (const db::DbError&) {
        // The row is held by another workstation, as a rule.
        aviso("Registro não disponível para alteração\rTente novamente mais tarde");
        throw Abort();
    }
}

void TFrmManutencao::Excluir()
{
    if (tabela_->isEmpty()) {
        aviso("Cadastro Vazio");
        throw Abort();
    }
    // Answering No returns normally, while an empty dataset or a failed deletion throws Abort.
    if (!ui::confirm(u8("Confirma a exclusão do registro?"), u8(Atencao)))
        return;
    try {
        tabela_->remove();
    } catch (const db::DbError&) {
        aviso("Registro não disponível para exclusão\rTente novamente mais tarde");
        throw Abort();
    }
}

void TFrmManutencao::Confirmar()
{
    // Without a pending insert or edit this does nothing, so OK can also be used to leave a view.
    if (tabela_->editing())
        tabela_->post();
}

void TFrmManutencao::Cancelar()
{
    if (tabela_->editing())
        tabela_->cancel();
}

void TFrmManutencao::Sair()
{
    close();
}

bool TFrmManutencao::HaDadosDigitados() const
{
    return tabela_->editing() && digitado_;
}

// A row that was appended but not typed into closes without a question, and formClose then cancels
// it. No is the preselected answer, so a hasty Enter keeps the data.
bool TFrmManutencao::formCloseQuery()
{
    if (!HaDadosDigitados())
        return true;
    return ui::ui().message(u8(Atencao), u8("Deseja abandonar os dados e sair?"), ui::Icon::Question,
                            ui::Yes | ui::No, ui::No)
        == ui::Yes;
}

void TFrmManutencao::formClose()
{
    if (tabela_->editing())
        tabela_->cancel();
}

// ---------------------------------------------------------------- bound controls

void TFrmManutencao::VinculaCampo(QWidget* controle, const QString& campo)
{
    vinculos_.push_back({controle, campo});
    // Holds its own copy of the field name, so it does not depend on vinculos_, whose elements
    // move as the vector grows.
    const auto gravar = [this, campo](const QVariant& valor) { grava(campo, valor); };
    if (auto* e = qobject_cast<QLineEdit*>(controle)) {
        // The edit's text as it stands, after a case rule connected before the binding.
        connect(e, &QLineEdit::textEdited, this, [gravar, e](const QString&) { gravar(e->text()); });
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(controle)) {
        // From here on the signals also fire when code changes the control, not just the user.
        // During an insert or edit such a change is written to the field and counts as typed,
        // unless carrega made it.
        connect(e, &QPlainTextEdit::textChanged, this, [gravar, e] { gravar(e->toPlainText()); });
    } else if (auto* e = qobject_cast<QComboBox*>(controle)) {
        connect(e, &QComboBox::currentTextChanged, this, [gravar](const QString& t) { gravar(t); });
    } else if (auto* e = qobject_cast<QCheckBox*>(controle)) {
        connect(e, &QCheckBox::toggled, this, [gravar](bool b) { gravar(b); });
    } else if (auto* e = qobject_cast<QDateEdit*>(controle)) {
        connect(e, &QDateEdit::dateChanged, this, [gravar](const QDate& d) { gravar(d); });
    } else if (auto* e = qobject_cast<QDoubleSpinBox*>(controle)) {
        connect(e, &QDoubleSpinBox::valueChanged, this, [gravar](double v) { gravar(v); });
    } else if (auto* e = qobject_cast<QSpinBox*>(controle)) {
        connect(e, &QSpinBox::valueChanged, this, [gravar](int v) { gravar(v); });
    }
    // The signals are already connected here, but carregando_ keeps this first load from being
    // written back.
    carrega(vinculos_.back());
}

// Drops the value while carrega is filling controls, outside insert or edit state, and for a field
// the dataset does not have. digitado_ is set after setValue, so a value refused with an exception
// does not count as typed.
void TFrmManutencao::grava(const QString& campo, const QVariant& valor)
{
    if (carregando_ || !tabela_->editing())
        return;
    if (db::Field* f = tabela_->findField(campo)) {
        f->setValue(valor);
        digitado_ = true;
    }
}

void TFrmManutencao::carrega(const Vinculo& v)
{
    QWidget* c = v.controle;
    // The QPointer turns null when the control is destroyed, so a binding may outlive its control.
    if (!c)
        return;
    const db::Field* f = tabela_->findField(v.campo);
    const QVariant valor = f && tabela_->active() ? f->value() : QVariant();
    const QString texto = f && tabela_->active() ? f->asString() : QString();
    const bool editando = tabela_->editing();
    carregando_ = true;
    if (auto* e = qobject_cast<QLineEdit*>(c)) {
        // Setting the same text again would send the cursor to the end, so equal text is left
        // alone.
        if (e->text() != texto)
            e->setText(texto);
        e->setReadOnly(!editando);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(c)) {
        if (e->toPlainText() != texto)
            e->setPlainText(texto);
        e->setReadOnly(!editando);
    } else if (auto* e = qobject_cast<QComboBox*>(c)) {
        if (e->isEditable())
            e->setEditText(texto);
        else
            e->setCurrentIndex(e->findText(texto));
        // A combo box has no read-only mode, so it is disabled instead. In a fixed list, text that
        // is not found gives index -1 and shows no selection, while the field keeps its value.
        e->setEnabled(editando);
    } else if (auto* e = qobject_cast<QCheckBox*>(c)) {
        e->setChecked(db::Field::toBool(valor));
        e->setEnabled(editando);
    } else if (auto* e = qobject_cast<QDateEdit*>(c)) {
        const QDate d = db::Field::toDate(valor);
        // A date edit cannot be empty, so a missing or invalid date shows as its minimum date; the
        // field itself is not changed.
        e->setDate(d.isValid() ? d : e->minimumDate());
        e->setReadOnly(!editando);
    } else if (auto* e = qobject_cast<QDoubleSpinBox*>(c)) {
        e->setValue(db::Field::toDouble(valor));
        e->setReadOnly(!editando);
    } else if (auto* e = qobject_cast<QSpinBox*>(c)) {
        e->setValue(int(db::Field::toInt(valor)));
        e->setReadOnly(!editando);
    }
    carregando_ = false;
}

void TFrmManutencao::CarregaCampos()
{
    for (const Vinculo& v : vinculos_)
        carrega(v);
}

void TFrmManutencao::TabelaMudou(db::DataSetChange mudanca)
{
    // Each insert, edit, post or cancel starts again with nothing typed.
    if (mudanca == db::DataSetChange::StateChanged)
        digitado_ = false;
    // Fetched rows leave the current row as it was. Other changes reload the values and also
    // whether each control accepts typing, which carrega takes from the editing state.
    if (mudanca != db::DataSetChange::RowsFetched)
        CarregaCampos();
}

// ---------------------------------------------------------------- window

} // namespace nvx::core
