/*
 * Shows and edits the Correios contract of one branch with its list of services, and makes the
 * contract's web service calls for other screens. Configura must come first: it sets the branch,
 * loads the stored contract into dados_ and the fields, and opens the service list. From then on
 * the web calls that need the contract take it from Contrato(), which lays the fields over dados_,
 * so typed values count before they are saved. The service list is a query shared through the data
 * module and follows contratoServicos_, which can differ from the contract number in the field
 * until a save succeeds.
 */
#include "shipping/correios/tfrmcorreios.h"

#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::correios {

using nvx::core::DM;

namespace {

// Shown as placeholder text and not as content, so the field still reads as empty and Contrato()
// does not take it for a typed password.
const char* const kGravada = "(gravada)";

// Adds a label and its edit side by side, so each field takes two grid columns and callers place
// the next one at coluna + 2. The width is the maximum number of characters accepted, not a size
// on screen. The object name is what the tests use to find the field.
QLineEdit* campoContrato(QWidget* pai, QGridLayout* g, int linha, int coluna, const char* nome, const char* rotulo,
                 int largura)
{
    g->addWidget(nvx::core::CriaRotulo(pai, nullptr, rotulo), linha, coluna);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(largura);
    g->addWidget(e, linha, coluna + 1);
    return e;
}

} // namespace

// Builds the widgets and connects them, but reads no contract: the fields stay empty until
// Configura is called.
TFrmCorreios::TFrmCorreios(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmCorreios"));
    setWindowTitle(QStringLiteral("Contrato Correios"));
    resize(640, 520);
    NvCEP1.setWebService(TNvCEPWebService::wsCorreiosSIGEP);

    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    EdCNPJ = campoContrato(this, g, 0, 0, "EdCNPJ", "CNPJ", 18);
    edContrato = campoContrato(this, g, 0, 2, "edContrato", "Contrato", 10);
    edCartao = campoContrato(this, g, 1, 0, "edCartao", "Cartão Postagem", 10);
    EdCodAdm = campoContrato(this, g, 1, 2, "EdCodAdm", "Cod Administrativo", 10);
    edUsuario = campoContrato(this, g, 2, 0, "edUsuario", "Usuário", 10);
    edSenha = campoContrato(this, g, 2, 2, "edSenha", "Senha", 10);
    edSenha->setEchoMode(QLineEdit::Password);

    auto* modico = new QGroupBox(u8("Registro Módico"), this);
    modico->setObjectName(QStringLiteral("GrpModico"));
    auto* gm = new QGridLayout(modico);
    edSufixo = campoContrato(modico, gm, 0, 0, "edSufixo", "Sufixo", 6);
    EdModico = campoContrato(modico, gm, 0, 2, "EdModico", "Código Inicial", 13);
    nvx::core::Maiusculas(EdModico);
    EdQtModico = campoContrato(modico, gm, 0, 4, "EdQtModico", "Qt Restante", 9);
    raiz->addWidget(modico);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);

    // The services: the grid and its edit page, two pages without tabs.
    PaginasServicos = new QStackedWidget;
    PaginasServicos->setObjectName(QStringLiteral("PaginasServicos"));
    PageControl1->addTab(PaginasServicos, u8("Serviços"));
    auto* grade = new QWidget;
    auto* lg = new QVBoxLayout(grade);
    // The field names and the headings are parallel lists, so a column added to one needs its
    // heading at the same position in the other.
    GrdServicos = nvx::core::CriaGradeLista(grade, &DM->Serv_Correios,
                                            {QStringLiteral("SERVICO"), QStringLiteral("ID"), QStringLiteral("CODIGO"),
                                             QStringLiteral("DESCRICAO")},
                                            {u8("Serviço"), QStringLiteral("ID"), u8("Código"), u8("Descrição")});
    GrdServicos->setObjectName(QStringLiteral("GrdServicos"));
    lg->addWidget(GrdServicos, 1);
    auto* bg = new QHBoxLayout;
    BtnIncluir = nvx::core::CriaBotao(grade, "BtnIncluir", "Incluir");
    BtnAlterar = nvx::core::CriaBotao(grade, "BtnAlterar", "Alterar");
    BtnExcluir = nvx::core::CriaBotao(grade, "BtnExcluir", "Excluir");
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir})
        bg->addWidget(b);
    bg->addStretch();
    lg->addLayout(bg);
    // The pages are chosen by number elsewhere in this class: the grid is 0 and the edit page 1,
    // in the order they are added. Inserting a page before them would break those calls.
    PaginasServicos->addWidget(grade);

    auto* edicao = new QWidget;
    auto* le = new QGridLayout(edicao);
    LblTituloServico = nvx::core::CriaRotulo(edicao, "LblTituloServico", "");
    QFont negrito = LblTituloServico->font();
    negrito.setBold(true);
    LblTituloServico->setFont(negrito);
    le->addWidget(LblTituloServico, 0, 0, 1, 2);
    le->addWidget(nvx::core::CriaRotulo(edicao, nullptr, "Serviço"), 1, 0);
    CbServico = new QComboBox(edicao);
    CbServico->setObjectName(QStringLiteral("CbServico"));
    le->addWidget(CbServico, 1, 1);
    EdID = campoContrato(edicao, le, 2, 0, "EdID", "ID", 6);
    EdCodigo = campoContrato(edicao, le, 3, 0, "EdCodigo", "Código", 6);
    EdDescricao = campoContrato(edicao, le, 4, 0, "EdDescricao", "Descrição", 30);
    auto* be = new QHBoxLayout;
    BtnOK = nvx::core::CriaBotao(edicao, "BtnOK", "OK");
    BtnVoltar = nvx::core::CriaBotao(edicao, "BtnVoltar", "Voltar");
    be->addWidget(BtnOK);
    be->addWidget(BtnVoltar);
    be->addStretch();
    le->addLayout(be, 5, 0, 1, 2);
    le->setRowStretch(6, 1);
    PaginasServicos->addWidget(edicao);

    auto* validade = new QWidget;
    auto* lv = new QVBoxLayout(validade);
    auto* bv = new QHBoxLayout;
    BtnValidade = nvx::core::CriaBotao(validade, "BtnValidade", "Validade do Cartão");
    BtnLista = nvx::core::CriaBotao(validade, "BtnLista", "Lista de Serviços");
    bv->addWidget(BtnValidade);
    bv->addWidget(BtnLista);
    bv->addStretch();
    lv->addLayout(bv);
    Memo1 = new QPlainTextEdit(validade);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    lv->addWidget(Memo1, 1);
    PageControl1->addTab(validade, u8("Serviços/Validade"));

    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    BtnGravar = nvx::core::CriaBotao(this, "BtnGravar", "Gravar");
    BtnSair = nvx::core::CriaBotao(this, "BtnSair", "Sair");
    rodape->addWidget(BtnGravar);
    rodape->addWidget(BtnSair);
    raiz->addLayout(rodape);

    // The connections come last because they take the button pointers, which must all have been
    // created by now.
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnSair, [this] { close(); });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    Liga(BtnAlterar, [this] { BtnAlterarClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnVoltar, [this] { BtnVoltarClick(); });
    Liga(BtnValidade, [this] { BtnValidadeClick(); });
    Liga(BtnLista, [this] { BtnListaClick(); });
    connect(GrdServicos, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Qt counts rows from 0 and the query counts records from 1, so a double click on the
        // first row selects record 1. The cursor has to move first because BtnAlterarClick edits
        // the current record.
        DM->Serv_Correios.setRecNo(i.row() + 1);
        BtnAlterarClick();
    });
}

// Loads everything for a branch, and runs again after a save to show what was stored. The order
// matters: Credenciais fills dados_, which gives the contract number that abreServicos then lists.
// A branch without a contract gets an empty number and a closed list.
void TFrmCorreios::Configura(const QString& filial)
{
    filial_ = filial;
    Credenciais(1);
    contratoServicos_ = dados_.achou ? dados_.contrato : QString();
    abreServicos();
    // Drops the service replies shown for the previous contract, and the next line leaves any
    // service edit that was open.
    Memo1->clear();
    PaginasServicos->setCurrentIndex(0);
}

// An ambiente of 0 leaves the fields and dados_ untouched; any other value loads the same stored
// contract of the branch.
void TFrmCorreios::Credenciais(int ambiente)
{
    if (ambiente == 0)
        return;
    db::Connection& c = DM->connection();
    QString erro;
    // A failed read is reported but does not end the method: the fields are still filled from what
    // dados_ then holds.
    if (!leContrato(c, filial_, dados_, &erro))
        nvx::ui::warning(erro);
    // The CNPJ belongs to the sender's data of the branch, not to the contract, so it is not part
    // of dados_.
    EdCNPJ->setText(leRemetente(c, filial_).cnpj);
    edContrato->setText(dados_.contrato);
    edCartao->setText(dados_.cartao);
    EdCodAdm->setText(dados_.codAdm);
    edUsuario->setText(dados_.usuario);
    // The password never comes back to the field: it says that one is stored.
    edSenha->clear();
    edSenha->setPlaceholderText(dados_.senha.isEmpty() ? QString() : QString::fromLatin1(kGravada));
    edSufixo->setText(dados_.sufixo);
    EdModico->setText(dados_.modico);
    // Blank when the branch has no contract, to tell that case from a contract with 0 labels left.
    EdQtModico->setText(dados_.achou ? QString::number(dados_.qtModico) : QString());
}

// Starts from a copy of dados_, so values not read from the screen, such as qtModico, keep what
// was loaded. An empty password field means "keep the stored one", because the field is cleared on
// every load. A typed password is taken as it is, without the trimming the other fields get.
DadosContrato TFrmCorreios::Contrato() const
{
    DadosContrato d = dados_;
    d.contrato = edContrato->text().trimmed();
    d.cartao = edCartao->text().trimmed();
    d.codAdm = EdCodAdm->text().trimmed();
    d.usuario = edUsuario->text().trimmed();
    if (!edSenha->text().isEmpty())
        d.senha = edSenha->text();
    d.sufixo = edSufixo->text().trimmed();
    d.modico = EdModico->text().trimmed();
    return d;
}

// Closes the query before changing its SQL and opens it only when there is a contract number.
// Otherwise it stays closed, which is why the change and delete buttons test active() before
// reading a record.
void TFrmCorreios::abreServicos()
{
    db::Query& q = DM->Serv_Correios;
    q.close();
    q.setSql(QStringLiteral("select * from serv_correios where contrato = :contrato order by servico"));
    q.setParam(QStringLiteral("contrato"), contratoServicos_);
    if (!contratoServicos_.isEmpty())
        q.open();
    nvx::core::LarguraColunas(GrdServicos);
}

// The sender's CNPJ is taken from the field here, while SolicitarPLP reads the sender from the
// database.
QString TFrmCorreios::ObterEtiquetas(const QString& servicoId, const QString& qtde)
{
    return nvx::correios::ObterEtiquetas(NvCEP1, Contrato(), EdCNPJ->text().trimmed(), servicoId, qtde);
}

QString TFrmCorreios::geraDV(const QString& etiqueta)
{
    // The namespace must be written out: a plain geraDV would find this method first and call
    // itself without end.
    return nvx::correios::geraDV(etiqueta);
}

QString TFrmCorreios::ChecaCartao()
{
    return nvx::correios::ChecaCartao(NvCEP1, Contrato());
}

QString TFrmCorreios::SolicitarPLP(const QString& objetos, const QString& idPlp, const QStringList& etiquetas)
{
    // The sender is read again on each call, so a change to the branch's address counts without
    // reloading this screen.
    return nvx::correios::SolicitarPLP(NvCEP1, Contrato(), leRemetente(DM->connection(), filial_), objetos, idPlp,
                                       etiquetas);
}

QString TFrmCorreios::NroDiretoria(const QString& uf)
{
    return nvx::correios::NroDiretoria(uf, leRemetente(DM->connection(), filial_).codmun);
}

// The typed password goes to gravaContrato as a separate argument, since Contrato() has already
// replaced an empty one with the stored one. The remaining quantity also goes as text, straight
// from its field. On a refusal the fields keep what was typed, ready to be corrected.
void TFrmCorreios::BtnGravarClick()
{
    DadosContrato d = Contrato();
    // Set explicitly so that the contract is saved under the branch on screen whatever dados_ was
    // loaded with.
    d.filial = filial_;
    QString recusa;
    {
        // The inner block ends the Ampulheta before a warning can open.
        nvx::core::Ampulheta ampulheta;
        recusa = gravaContrato(DM->connection(), d, edSenha->text(), EdQtModico->text());
    }
    if (!recusa.isEmpty()) {
        nvx::ui::warning(recusa);
        return;
    }
    // Reads the contract back, which also clears the typed password and lists the services of a
    // contract number that was just changed.
    Configura(filial_);
}

// Refills the combo from the carriers table, which is shared: it is left open, unfiltered and on
// its first record.
void TFrmCorreios::preencheTransportadoras()
{
    CbServico->clear();
    db::Table& t = DM->TRANSP;
    t.setFiltered(false);
    if (!t.active())
        t.open();
    for (t.first(); !t.eof(); t.next()) {
        const QString codigo = t[QStringLiteral("CODIGO")].asString().trimmed();
        // The item shows code and name, but its data is the trimmed code alone, which
        // BtnAlterarClick searches for and BtnOKClick saves.
        CbServico->addItem(codigo + QStringLiteral(" - ") + t[QStringLiteral("NOME")].asString().trimmed(), codigo);
    }
    t.first();
}

void TFrmCorreios::BtnIncluirClick()
{
    // An empty servicoEditado_ is what tells BtnOKClick that this is a new row.
    servicoEditado_.clear();
    LblTituloServico->setText(u8("Serviços - Inclusão"));
    preencheTransportadoras();
    // No carrier is chosen beforehand. If it stays that way, currentData() is invalid and
    // gravaServico receives an empty service code.
    CbServico->setCurrentIndex(-1);
    for (QLineEdit* e : {EdID, EdCodigo, EdDescricao})
        e->clear();
    PaginasServicos->setCurrentIndex(1);
}

void TFrmCorreios::BtnAlterarClick()
{
    db::Query& q = DM->Serv_Correios;
    if (!q.active() || q.isEmpty())
        return;
    // Keeps the code the row had when editing began, so gravaServico can find the row even if
    // another service is chosen in the combo.
    servicoEditado_ = q[QStringLiteral("SERVICO")].asString().trimmed();
    LblTituloServico->setText(u8("Serviços - Alteração"));
    preencheTransportadoras();
    // If the service is no longer among the carriers, findData gives -1 and the combo is left with
    // nothing selected.
    CbServico->setCurrentIndex(CbServico->findData(servicoEditado_));
    EdID->setText(q[QStringLiteral("ID")].asString().trimmed());
    EdCodigo->setText(q[QStringLiteral("CODIGO")].asString().trimmed());
    EdDescricao->setText(q[QStringLiteral("DESCRICAO")].asString().trimmed());
    PaginasServicos->setCurrentIndex(1);
}

void TFrmCorreios::BtnExcluirClick()
{
    db::Query& q = DM->Serv_Correios;
    if (!q.active() || q.isEmpty())
        return;
    if (!nvx::ui::confirm(QStringLiteral("Excluir este registro?"), u8("Serviços Utilizados")))
        return;
    // Deletes under contratoServicos_, the contract being listed, and not under the number in the
    // field, which may have been edited since.
    excluiServico(DM->connection(), contratoServicos_, q[QStringLiteral("SERVICO")].asString());
    abreServicos();
}

void TFrmCorreios::BtnOKClick()
{
    // A new row belongs to the contract in the field; a row changed keeps its own.
    const QString contrato = servicoEditado_.isEmpty() ? edContrato->text().trimmed() : contratoServicos_;
    const QString recusa = gravaServico(DM->connection(), contrato, servicoEditado_,
                                        {CbServico->currentData().toString(), EdID->text(), EdCodigo->text(),
                                         EdDescricao->text()});
    if (!recusa.isEmpty()) {
        nvx::ui::warning(recusa);
        return;
    }
    // Changed only after the save succeeded. With C1 listed and C2 typed in the field, a new
    // service is stored under C2 and the grid moves to C2, while a changed one stays in C1; a
    // refusal leaves the list on C1.
    contratoServicos_ = contrato;
    abreServicos();
    PaginasServicos->setCurrentIndex(0);
}

void TFrmCorreios::BtnVoltarClick()
{
    // Leaves without saving. The typed values can stay behind because both ways into the edit page
    // fill the fields again.
    PaginasServicos->setCurrentIndex(0);
}

void TFrmCorreios::BtnValidadeClick()
{
    QString texto;
    {
        nvx::core::Ampulheta ampulheta;
        // Asks with the values on screen, so a card can be checked before the contract is saved.
        // The block ends the Ampulheta before the message opens.
        texto = textoValidade(NvCEP1, Contrato());
    }
    nvx::ui::showMessage(texto);
}

void TFrmCorreios::BtnListaClick()
{
    QStringList linhas;
    {
        nvx::core::Ampulheta ampulheta;
        linhas = listaServicos(NvCEP1, Contrato());
    }
    if (linhas.isEmpty())
        return;
    // A reply that starts with this heading is a full list and replaces the memo. Any other text
    // is added below, so a list obtained earlier stays readable. The comparison is exact, so the
    // heading must match the one listaServicos writes.
    if (linhas.first() == u8("Serviços disponíveis:"))
        Memo1->setPlainText(linhas.join(QLatin1Char('\n')));
    else
        Memo1->appendPlainText(linhas.join(QLatin1Char('\n')));
}

} // namespace nvx::correios
