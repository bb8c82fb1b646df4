/*
 * Looks a store-credit customer up by CPF and keeps one row of the shared DM->Clientes in
 * insertion or alteration while the user fills it in. Leaving the CPF field leads to PesquisaCPF,
 * which opens the row and hands it to IncluiCliente or AlteraCliente; OK checks the form, writes
 * the row and posts it. The controls are not bound to the row: mostra() copies the row to them and
 * escreve() copies them back, so code that changes the row in between calls escreve() first and
 * mostra() afterwards. carregando_ is raised while code fills the combo boxes, so that their
 * handlers stay quiet.
 */
#include "parties/tfrmcadclicred.h"
#include "parties/constantesparte.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_estados.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "parties/cidadesparte.h"
#include "parties/enderecocep.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::parties {

using nvx::core::DM;

// A text control standing for a column of the customer row.
struct TFrmCadCliCred::Campo {
    // Belongs to the Qt parent passed to campo(), so the list holds it without deleting it.
    QLineEdit* edit;
    QString coluna;
};

// The grid's current row is linha, and the last control of a row is added with linha++; a control
// put in the middle of a row must not advance it.
TFrmCadCliCred::TFrmCadCliCred(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmCadCliCred"));
    setWindowTitle(QStringLiteral("Cadastro de Cliente Crediarista"));
    setFixedSize(640, 470);
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    int linha = 0;
    auto rotulo = [&](const char* texto, int col) {
        g->addWidget(new QLabel(QString::fromUtf8(texto), corpo), linha, col);
    };
    LblProcesso = nvx::core::CriaRotulo(corpo, "LblProcesso");
    g->addWidget(LblProcesso, linha++, 0, 1, 4);

    rotulo("CPF/CNPJ:", 0);
    EdCPF = new QLineEdit(corpo);
    EdCPF->setObjectName(QStringLiteral("EdCPF"));
    EdCPF->setMaxLength(11);
    g->addWidget(EdCPF, linha, 1);
    // editingFinished comes on Enter and on loss of focus, so the same CPF can arrive twice;
    // EdCPFExit compares it with vUltimoCPF for that reason.
    connect(EdCPF, &QLineEdit::editingFinished, this, [this] { nvx::core::Protegido([this] { EdCPFExit(); }); });
    rotulo("Nome:", 2);
    DBNome = campo(corpo, "DBNome", "NOME", 37, true);
    g->addWidget(DBNome, linha++, 3);
    rotulo("RG/IE:", 0);
    DBInscr = campo(corpo, "DBInscr", "INSCR", 0, true);
    g->addWidget(DBInscr, linha, 1);
    rotulo("Dt Nasc", 2);
    DBDtNasc = new QLineEdit(corpo);
    DBDtNasc->setObjectName(QStringLiteral("DBDtNasc"));
    // With this mask an untouched field reads as "//" and not as an empty string, which is why
    // BtnOKClick looks for digits.
    DBDtNasc->setInputMask(QStringLiteral("99/99/9999;_"));
    g->addWidget(DBDtNasc, linha++, 3);
    rotulo("End.:", 0);
    g->addWidget(campo(corpo, "DBEnd", "ENDERECO", 37, true), linha, 1);
    rotulo("Número", 2);
    g->addWidget(campo(corpo, "DBNum", "NUM", 0, true), linha++, 3);
    rotulo("Complemento:", 0);
    g->addWidget(campo(corpo, "DBCompl", "COMPLEMENTO", 0, false), linha, 1);
    rotulo("Bairro", 2);
    g->addWidget(campo(corpo, "DBBairro", "BAIRRO", 12, true), linha++, 3);
    rotulo("CEP:", 0);
    DBCEP = campo(corpo, "DBCEP", "CEP", 0, false);
    g->addWidget(DBCEP, linha, 1);
    connect(DBCEP, &QLineEdit::returnPressed, this, [this] { nvx::core::Protegido([this] { BtnCEPClick(); }); });
    auto* cep = nvx::core::CriaBotao(corpo, "BtnCEP", "&C");
    g->addWidget(cep, linha++, 2);
    Liga(cep, [this] { BtnCEPClick(); });
    rotulo("Estado:", 0);
    DBEstado = new QComboBox(corpo);
    DBEstado->setObjectName(QStringLiteral("DBEstado"));
    // The blank entry has to stay at index 0: mostra() and DBEstadoChange() fall back to it when
    // no state fits.
    DBEstado->addItem(QString());
    QStringList ufs;
    for (const char* uf : Bib::Estados)
        ufs << QString::fromLatin1(uf);
    ufs << kEX;
    ufs.sort();
    DBEstado->addItems(ufs);
    g->addWidget(DBEstado, linha, 1);
    // Connected after the items are in, because adding the first item to an empty combo box
    // already changes its index.
    connect(DBEstado, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_)
            nvx::core::Protegido([this] { DBEstadoChange(); });
    });
    rotulo("Cidade:", 2);
    DBCidade = new QComboBox(corpo);
    DBCidade->setObjectName(QStringLiteral("DBCidade"));
    g->addWidget(DBCidade, linha, 3);
    // With no column name the field stays out of campos_; escreve() writes CIDADE from this field
    // or from DBCidade, depending on the state.
    DBNomeCidade = campo(corpo, "DBNomeCidade", "", 15, true);
    g->addWidget(DBNomeCidade, linha++, 3);
    DBNomeCidade->hide();
    rotulo("Fone Res", 0);
    DBTelRes = campo(corpo, "DBTelRes", "TELRES", 0, true);
    g->addWidget(DBTelRes, linha, 1);
    rotulo("Fone Coml", 2);
    g->addWidget(campo(corpo, "DBTelCom", "TELCOM", 0, true), linha++, 3);
    rotulo("Ramal", 0);
    g->addWidget(campo(corpo, "DBRamal", "RAMAL", 0, true), linha, 1);
    rotulo("Celular:", 2);
    g->addWidget(campo(corpo, "DBCelular", "CELULAR", 0, true), linha++, 3);
    rotulo("Tel Recado", 0);
    g->addWidget(campo(corpo, "DBTel2", "TEL2", 0, true), linha, 1);
    rotulo("Com:", 2);
    g->addWidget(campo(corpo, "DBContato", "CONTATO", 0, true), linha++, 3);
    rotulo("E-mail:", 0);
    auto* email = campo(corpo, "DBEmail", "EMAIL", 0, false);
    // setText() does not emit textEdited, so lowering the case does not call this handler again.
    connect(email, &QLineEdit::textEdited, email, [email](const QString& t) {
        if (t != t.toLower())
            email->setText(t.toLower());
    });
    g->addWidget(email, linha++, 1, 1, 3);
    // The number 1 or 2 picks the combo box, button and label of the same specialty here and in
    // the methods that take qual.
    for (int qual : {1, 2}) {
        rotulo(qual == 1 ? "Espec 1:" : "Espec 2:", 0);
        auto* cb = new QComboBox(corpo);
        cb->setObjectName(QStringLiteral("DBEspec%1").arg(qual));
        g->addWidget(cb, linha, 1);
        auto* b = nvx::core::CriaBotao(corpo, qual == 1 ? "BtnEspec1" : "BtnEspec2", qual == 1 ? "&E" : "&S");
        g->addWidget(b, linha, 2);
        Liga(b, [this, qual] { BtnEspecClick(qual); });
        auto* l = nvx::core::CriaRotulo(corpo, qual == 1 ? "LblEspec1" : "LblEspec2");
        g->addWidget(l, linha++, 3);
        (qual == 1 ? DBEspec1 : DBEspec2) = cb;
        (qual == 1 ? LblEspec1 : LblEspec2) = l;
        connect(cb, &QComboBox::currentIndexChanged, this, [this, qual] {
            if (!carregando_)
                mostraEspec(qual);
        });
    }
    rotulo("Obs:", 0);
    DBObs = new QPlainTextEdit(corpo);
    DBObs->setObjectName(QStringLiteral("DBObs"));
    g->addWidget(DBObs, linha++, 1, 1, 3);
    // The cast holds only while the base form's layout is a QVBoxLayout. Index 0 puts the fields
    // above what the base placed there, and stretch 1 gives them the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
}

// Defined here, where Campo is complete: the header only declares it, and campos_ has to destroy
// its elements.
TFrmCadCliCred::~TFrmCadCliCred() = default;

// Creates a line edit and, when coluna is not empty, enters it in campos_, the list mostra() and
// escreve() go through. A maximo of 0 leaves Qt's own limit.
QLineEdit* TFrmCadCliCred::campo(QWidget* pai, const char* nome, const char* coluna, int maximo, bool maiusculas)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maximo > 0)
        e->setMaxLength(maximo);
    if (maiusculas)
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // Only typing is converted: a value stored in lower case is shown as it is until the
            // user edits it.
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    if (*coluna)
        campos_.push_back({e, QString::fromLatin1(coluna)});
    return e;
}

bool TFrmCadCliCred::editando() const
{
    return DM->Clientes.active() && DM->Clientes.editing();
}

// A birth on 15/06/2007 gives 15/06/2025, so the result is true from that day on and false on
// 14/06/2025.
bool TFrmCadCliCred::MaiorDeIdade(const QDate& nascimento, const QDate& hoje)
{
    QDate maioridade(nascimento.year() + 18, nascimento.month(), nascimento.day());
    // A birth on 29/02/2004 gives 29/02/2022, which does not exist, and becomes 01/03/2022. A leap
    // year plus 18 is not a leap year, so every such birth takes this branch.
    if (!maioridade.isValid()) // 29 February in a common year
        maioridade = QDate(nascimento.year() + 18, 3, 1);
    return maioridade <= hoje;
}

void TFrmCadCliCred::formShow()
{
    // isHidden() reports explicit hiding, not whether the window is already on screen, so it can
    // be asked while the form is opening. A read-only CPF sends the focus to the name.
    if (!EdCPF->isHidden() && !EdCPF->isReadOnly())
        EdCPF->setFocus();
    else
        DBNome->setFocus();
}

void TFrmCadCliCred::formClose()
{
    // Forgotten so that the same CPF is searched again at the next opening; otherwise EdCPFExit
    // would take it as already done.
    vUltimoCPF.clear();
}

// ---------------------------------------------------------------- the row

void TFrmCadCliCred::mostra()
{
    // Without the flag, selecting the state below would run DBEstadoChange() in the middle of the
    // loading.
    carregando_ = true;
    nvx::db::Query& c = DM->Clientes;
    for (const Campo& k : campos_)
        k.edit->setText(c[k.coluna].asString().trimmed());
    const QDate nasc = c[QStringLiteral("DTNASC")].asDate();
    DBDtNasc->setText(nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    DBObs->setPlainText(c[QStringLiteral("OBS")].asString());
    const QString uf = c[QStringLiteral("ESTADO")].asString().trimmed();
    // findText() gives -1 for a state that is not in the list, and max() turns it into 0, the
    // blank entry.
    DBEstado->setCurrentIndex(std::max(0, DBEstado->findText(uf)));
    // The two city controls share a grid cell, so one is shown and the other hidden. DBCidade is
    // not filled here: the callers do it afterwards with carregaCidades().
    DBNomeCidade->setVisible(uf == kEX);
    DBCidade->setVisible(uf != kEX);
    DBNomeCidade->setText(uf == kEX ? c[QStringLiteral("CIDADE")].asString().trimmed() : QString());
    if (!DM->ESPEC.active())
        DM->ESPEC.open();
    for (QComboBox* cb : {DBEspec1, DBEspec2}) {
        cb->clear();
        cb->addItem(QString());
        for (int r = 0; r < DM->ESPEC.recordCount(); ++r)
            cb->addItem(DM->ESPEC.valueAt(r, DM->ESPEC.fieldByName(QStringLiteral("CODIGO")).index()).toString().trimmed());
    }
    DBEspec1->setCurrentIndex(std::max(0, DBEspec1->findText(c[QStringLiteral("SUBJ1")].asString().trimmed())));
    DBEspec2->setCurrentIndex(std::max(0, DBEspec2->findText(c[QStringLiteral("SUBJ2")].asString().trimmed())));
    carregando_ = false;
    // Called by hand because the flag kept the index changes from updating the names.
    mostraEspec(1);
    mostraEspec(2);
}

void TFrmCadCliCred::escreve()
{
    nvx::db::Query& c = DM->Clientes;
    for (const Campo& k : campos_)
        c[k.coluna] = k.edit->text().trimmed();
    const QDate nasc = QDate::fromString(DBDtNasc->text(), QStringLiteral("dd/MM/yyyy"));
    // A date that does not exist, such as 31/02/2000, does not parse and is stored as null.
    c[QStringLiteral("DTNASC")] = nasc.isValid() ? QVariant(nasc) : QVariant();
    c[QStringLiteral("OBS")] = DBObs->toPlainText();
    const QString uf = DBEstado->currentText();
    c[QStringLiteral("ESTADO")] = uf;
    // Under kEX the city is free text with no municipality code. Otherwise name and code come from
    // the same entry, and with no entry selected the row keeps the city it had.
    if (uf == kEX) {
        c[QStringLiteral("CIDADE")] = DBNomeCidade->text().trimmed();
        c[QStringLiteral("CODMUN")] = QVariant();
    } else if (DBCidade->currentIndex() >= 0) {
        c[QStringLiteral("CIDADE")] = DBCidade->currentText();
        c[QStringLiteral("CODMUN")] = DBCidade->currentData();
    }
    c[QStringLiteral("SUBJ1")] = DBEspec1->currentText();
    c[QStringLiteral("SUBJ2")] = DBEspec2->currentText();
}

// codmun is the code to select, and an empty one converts to 0. If nothing gets selected the first
// city is taken, so a list with entries ends with a choice. AchaMunicipio() has to run for the
// state before this.
void TFrmCadCliCred::carregaCidades(const QString& codmun)
{
    carregando_ = true;
    PreencheCidades(DBCidade, codmun.toLongLong());
    if (DBCidade->currentIndex() < 0 && DBCidade->count() > 0)
        DBCidade->setCurrentIndex(0);
    carregando_ = false;
}

// The company's address goes into the row before mostra(), which then displays it; the city list
// comes last because mostra() does not fill it.
void TFrmCadCliCred::IncluiCliente()
{
    LblProcesso->setText(QStringLiteral("Inclusão de Cliente"));
    nvx::db::Query& c = DM->Clientes;
    if (!c.active())
        c.open();
    c.append();
    if (!DM->Empr.active())
        DM->Empr.open();
    const QString uf = DM->Empr[QStringLiteral("ESTADO")].asString().trimmed();
    c[QStringLiteral("ESTADO")] = uf;
    c[QStringLiteral("CIDADE")] = DM->Empr[QStringLiteral("CIDADE")].asString();
    c[QStringLiteral("CODMUN")] = DM->Empr[QStringLiteral("CODMUN")].value();
    mostra();
    Bib::AchaMunicipio(uf, QString());
    carregaCidades(c[QStringLiteral("CODMUN")].asString());
}

// Needs a current row. The city is sought by its code, then by its name; with neither, the first
// of the state's list is taken.
void TFrmCadCliCred::AlteraCliente()
{
    LblProcesso->setText(QStringLiteral("Alteração de Cliente"));
    nvx::db::Query& c = DM->Clientes;
    c.edit();
    mostra();
    const QString uf = c[QStringLiteral("ESTADO")].asString().trimmed();
    if (uf == kEX || uf.isEmpty())
        return;
    const QString cidade = c[QStringLiteral("CIDADE")].asString().trimmed();
    const QString codmun = c[QStringLiteral("CODMUN")].asString().trimmed();
    // A code of 0 counts as no code, and the search goes on by name.
    if (!codmun.isEmpty() && codmun != QLatin1String("0")) {
        Bib::AchaMunicipio(uf, QString());
        carregaCidades(codmun);
        return;
    }
    if (cidade.isEmpty()) {
        Bib::AchaMunicipio(uf, QString());
        carregaCidades(QString());
        return;
    }
    if (Bib::AchaMunicipio(uf, cidade)) {
        // The code is copied before AchaMunicipio() runs again, this time without a city, as in
        // the other branches that fill the list.
        const QString achado = DM->Municipios[QStringLiteral("CODMUN")].asString();
        Bib::AchaMunicipio(uf, QString());
        carregaCidades(achado);
        return;
    }
    nvx::ui::showMessage(cidade + QStringLiteral(" não foi encontrada na tabela de cidades. Selecione o registro "
                                                 "correspondente"),
                         kAtencao);
    Bib::AchaMunicipio(uf, QString());
    carregaCidades(QString());
    DBCidade->setFocus();
}

// ---------------------------------------------------------------- commands

void TFrmCadCliCred::EdCPFExit()
{
    const QString texto = EdCPF->text().trimmed();
    if (texto.isEmpty()) {
        // An empty CPF brings the message only when one is needed: not on the way to Cancel, not
        // while the field is hidden or read-only, and not with a row already in editing.
        if (QApplication::focusWidget() != BtnCancelar && EdCPF->isVisible() && !EdCPF->isReadOnly()
            && !editando()) {
            nvx::ui::showMessage(QStringLiteral("Digite o CPF para continuar"));
            EdCPF->setFocus();
        }
        return;
    }
    // Searching the same number again would cancel the row in editing and lose what was typed.
    if (Bib::SoNumeros(texto) != vUltimoCPF)
        PesquisaCPF();
}

void TFrmCadCliCred::PesquisaCPF()
{
    const QString digitos = Bib::SoNumeros(EdCPF->text());
    // Remembered before the checks, so that a refused number is not refused once more when the
    // field is left unchanged.
    vUltimoCPF = digitos;
    if (digitos.size() != 11 && digitos.size() != 14) {
        nvx::ui::showMessage(QStringLiteral("CPF inválido"));
        EdCPF->setText(digitos);
        EdCPF->setFocus();
        return;
    }
    // Up to this point the table has not been touched, so a refusal leaves the current row as it
    // was.
    if (!Bib::ValidaCNPJCPF(QString(), digitos, QString()))
        return;
    nvx::db::Query& c = DM->Clientes;
    if (c.editing())
        c.cancel();
    c.close();
    // Digits are compared with digits: BtnOKClick also passes the CPF through SoNumeros() before
    // storing it in CGC.
    c.setSql(QStringLiteral("select * from cliforn where (tipo='C') and (cgc=:cgc)"));
    c.setParam(QStringLiteral("cgc"), digitos);
    c.open();
    if (c.isEmpty())
        IncluiCliente();
    else
        AlteraCliente();
    DBInscr->setFocus();
}

void TFrmCadCliCred::BtnCEPClick()
{
    if (!editando())
        return;
    nvx::db::Query& c = DM->Clientes;
    // What was typed goes to the row first, because mostra() reloads the controls from it and
    // would otherwise wipe out the unsaved text.
    escreve();
    if (!PreencheEnderecoCEP(c, DBCEP->text()))
        return;
    const QString uf = c[QStringLiteral("ESTADO")].asString();
    const QString codmun = c[QStringLiteral("CODMUN")].asString();
    mostra();
    Bib::AchaMunicipio(uf, QString());
    carregaCidades(codmun);
    // DBNum has no member of its own and is found by object name, so the name given in the
    // constructor must match.
    findChild<QLineEdit*>(QStringLiteral("DBNum"))->setFocus();
}

// Adjusts the city controls only; the row gets the chosen state later, in escreve().
void TFrmCadCliCred::DBEstadoChange()
{
    const QString uf = DBEstado->currentText();
    DBNomeCidade->setVisible(uf == kEX);
    DBCidade->setVisible(uf != kEX);
    if (uf == kEX || uf.isEmpty())
        return;
    if (Bib::AchaMunicipio(uf, QString())) {
        carregaCidades(QString());
        DBCidade->setToolTip(QStringLiteral("Selecione a cidade desejada"));
        return;
    }
    DBCidade->clear();
    nvx::ui::error(QStringLiteral("Digite um estado válido."), kAtencao);
    // The flag stops the return to the blank entry from calling this handler again.
    carregando_ = true;
    DBEstado->setCurrentIndex(0);
    carregando_ = false;
    DBEstado->setFocus();
}

void TFrmCadCliCred::BtnEspecClick(int qual)
{
    QString codigo, nome;
    if (!editando()
        || !nvx::core::escolheNoCadastro(QStringLiteral("Cadastro de Especialidades"),
                                         QStringLiteral("select * from espec order by codigo"), codigo, nome, this))
        return;
    QComboBox* cb = qual == 1 ? DBEspec1 : DBEspec2;
    // The picker already gives the name, so the flag keeps mostraEspec() from looking it up again.
    // A code missing from the list is added before it is selected.
    carregando_ = true;
    if (cb->findText(codigo) < 0)
        cb->addItem(codigo);
    cb->setCurrentIndex(cb->findText(codigo));
    carregando_ = false;
    (qual == 1 ? LblEspec1 : LblEspec2)->setText(nome);
    cb->setFocus();
}

void TFrmCadCliCred::mostraEspec(int qual)
{
    const QString codigo = (qual == 1 ? DBEspec1 : DBEspec2)->currentText().trimmed();
    QString nome;
    if (!codigo.isEmpty()) {
        if (!DM->ESPEC.active())
            DM->ESPEC.open();
        nome = DM->ESPEC.lookup(QStringLiteral("CODIGO"), {codigo}, QStringLiteral("NOME")).toString();
    }
    (qual == 1 ? LblEspec1 : LblEspec2)->setText(nome);
}

// Nothing is written to the row until the checks have passed, so a refusal leaves it in editing
// with the screen as typed.
void TFrmCadCliCred::BtnOKClick()
{
    if (!editando())
        return;
    if (Bib::SoNumeros(DBDtNasc->text()).isEmpty()
        || !QDate::fromString(DBDtNasc->text(), QStringLiteral("dd/MM/yyyy")).isValid()) {
        nvx::ui::showMessage(QStringLiteral("Informe a data de nascimento."), kAtencao);
        DBDtNasc->setFocus();
        return;
    }
    // The server's date decides the age and is stored in the row, so the workstation's clock does
    // not matter.
    const QDate hojeServidor = nvx::core::agoraServidor().date();
    if (!MaiorDeIdade(QDate::fromString(DBDtNasc->text(), QStringLiteral("dd/MM/yyyy")), hojeServidor)) {
        nvx::ui::showMessage(QStringLiteral("Cliente menor de idade."), kAtencao);
        return;
    }
    if (DBCidade->count() == 0 && DBNomeCidade->text().trimmed().isEmpty()) {
        nvx::ui::warning(QStringLiteral("O campo CIDADE não está preenchido!"), kAtencao);
        return;
    }
    nvx::db::Query& c = DM->Clientes;
    escreve();
    // These columns are set on creation only. The code is drawn after the checks, so a refused
    // form does not ask for one.
    if (c.state() == nvx::db::DataSetState::Insert) {
        c[QStringLiteral("CODIGO")] = Bib::ProximoCodigoCrediarista(DM->connection());
        c[QStringLiteral("TIPO")] = QStringLiteral("C");
        c[QStringLiteral("DTCAD")] = hojeServidor;
        c[QStringLiteral("ATIVO")] = QStringLiteral("S");
        c[QStringLiteral("FJ")] = QStringLiteral("F");
        c[QStringLiteral("TIPO_CLI")] = QStringLiteral("C");
        c[QStringLiteral("CGC")] = Bib::SoNumeros(EdCPF->text());
        c[QStringLiteral("SPC")] = false;
    }
    c[QStringLiteral("DTATUAL")] = hojeServidor;
    // RAZSOCIAL has no control on this form and repeats NOME at each save.
    c[QStringLiteral("RAZSOCIAL")] = c[QStringLiteral("NOME")].asString();
    c.post();
    vUltimoCPF.clear();
    // With Tag at 2 the row stays open for the caller. Otherwise the table is closed, which makes
    // editando() false until the next CPF is searched.
    if (Tag == 2) {
        setModalResult(nvx::ui::mrOk);
        return;
    }
    c.close();
    EdCPF->clear();
    EdCPF->setFocus();
}

void TFrmCadCliCred::BtnCancelarClick()
{
    if (!nvx::ui::confirm(QStringLiteral("Deseja realmente sair ?"), kAtencao))
        return;
    // A pending row is dropped before the table is closed. Tag then returns to 0, so that a later
    // use does not inherit the mode in which OK closes the form.
    if (DM->Clientes.active()) {
        if (DM->Clientes.editing())
            DM->Clientes.cancel();
        DM->Clientes.close();
    }
    Tag = 0;
    setModalResult(nvx::ui::mrCancel);
}

} // namespace nvx::parties
