/*
 * Settles a customer's open titles against the payments received for them. Rec holds the payments,
 * typed in a panel and split into instalments when asked, while CalcSdo fills AxRec with the open
 * titles of the customer and branch. recebido_ and baixado_ follow the two lists by difference,
 * and habilita enables the write-off only when both sides agree. BtnOKClick gathers everything
 * through monta, has ChecaBaixaCarteira accept it, passes it to PostaBaixaCarteira, offers the
 * receipt and resets the form for the next customer.
 */
#include "receivables/tfrmbxtitcart.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/baixacarteira.h"
#include "receivables/lancamentobaixa.h"
#include "receivables/listabaixa.h"
#include "receivables/parcelasrecebimento.h"
#include "receivables/tfrmrrec.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

namespace nvx::receivables {

namespace {

const QString kCaptionCart = u8("Baixa de Títulos em Carteira");
const QString kFmtDataCart = QStringLiteral("dd/MM/yyyy");


// A value typed in Brazilian form; false for anything that is not one.
bool valorDigitado(const QString& texto, Currency* v)
{
    // Blank text counts as zero and not as an error, so an untouched credit field simply adds
    // nothing.
    if (texto.trimmed().isEmpty()) {
        *v = {};
        return true;
    }
    return Currency::parse(texto.trimmed(), v);
}

// Whole cents, cut: the enabling rule compares amounts this way.
qint64 centavos(Currency v)
{
    // raw() counts ten-thousandths, so 10,0099 is 100099 and gives 1000 cents, the same as 10,00.
    // Differences below one cent therefore do not keep the write-off disabled.
    return v.raw() / 100;
}

db::Connection& conexao()
{
    return core::DM->connection();
}

} // namespace

TFrmBxTitCart::TFrmBxTitCart(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmBxTitCart"));
    setWindowTitle(kCaptionCart);
    resize(960, 600);
    auto* g = new QGridLayout(this);
    const auto campo = [this](const char* nome, const char* dica = nullptr) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (dica)
            e->setToolTip(u8(dica));
        return e;
    };
    const auto lista = [this](const char* nome) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    g->addWidget(core::CriaRotulo(this, "Label1", "Cliente:"), 0, 0);
    EdtCF = campo("EdtCF", "Digite o código do Cliente");
    g->addWidget(EdtCF, 0, 1);
    BtnCF = core::CriaBotao(this, "BtnCF", "&C");
    g->addWidget(BtnCF, 0, 2);
    LblCF = core::CriaRotulo(this, "LblCF");
    g->addWidget(LblCF, 0, 3, 1, 2);
    LblAtendente = core::CriaRotulo(this, "LblAtendente");
    g->addWidget(LblAtendente, 0, 5);
    g->addWidget(core::CriaRotulo(this, "Label2", "Filial"), 1, 0);
    DBFilial = lista("DBFilial");
    g->addWidget(DBFilial, 1, 1);
    g->addWidget(core::CriaRotulo(this, "Label3", "Conta"), 1, 2);
    DBConta = lista("DBConta");
    g->addWidget(DBConta, 1, 3);
    g->addWidget(core::CriaRotulo(this, "Label4", "Descrição"), 2, 0);
    EdtDescr = campo("EdtDescr", "Digite a descrição da baixa");
    g->addWidget(EdtDescr, 2, 1, 1, 3);
    LblSaldo = core::CriaRotulo(this, "LblSaldo", "Saldo: 0,00");
    Recibo = core::CriaRotulo(this, "Recibo", "Recibo: GERAR");
    TotalRec = core::CriaRotulo(this, "TotalRec", "Rec: 0,00");
    TotalBx = core::CriaRotulo(this, "TotalBx", "Baixa: 0,00");
    LblCredCliente = core::CriaRotulo(this, "LblCredCliente");
    LblCredCliente->hide();
    g->addWidget(LblSaldo, 1, 4);
    g->addWidget(Recibo, 1, 5);
    g->addWidget(TotalRec, 2, 4);
    g->addWidget(TotalBx, 2, 5);
    g->addWidget(LblCredCliente, 3, 4, 1, 2);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    g->addWidget(PageControl1, 4, 0, 1, 6);

    // Page of the payments received.
    TabRec = new QWidget;
    TabRec->setObjectName(QStringLiteral("TabRec"));
    PageControl1->addTab(TabRec, QStringLiteral("&Recebimento"));
    auto* gr = new QGridLayout(TabRec);
    // Rec exists only in memory. DC holds the index of the Baixa choice as one character, for
    // example 1 for Realizar, and is turned back into a number by BtnAlterarClick and monta.
    for (const auto& [campo, tipo, tam] : {std::tuple{"FPG", db::FieldType::String, 2}, {"NDOCTO", db::FieldType::String, 16},
                                           {"COMPL", db::FieldType::String, 4}, {"DTVENCTO", db::FieldType::Date, 0},
                                           {"VALOR", db::FieldType::Currency, 0}, {"DC", db::FieldType::String, 1}})
        Rec.addField(QString::fromLatin1(campo), tipo, tam);
    Rec.createDataSet();
    GridDesd = core::CriaGradeLista(TabRec, &Rec, {"FPG", "NDOCTO", "COMPL", "DTVENCTO", "VALOR"},
                                    {"FormaPg", "NDocto", "Compl/Bco", "Data Vencto", "Valor"});
    GridDesd->setObjectName(QStringLiteral("GridDesd"));
    GridDesd->setToolTip(QStringLiteral("Clique 2 vezes para alterar"));
    gr->addWidget(GridDesd, 0, 0, 1, 3);
    BtnIncluir = core::CriaBotao(TabRec, "BtnIncluir", "&Incluir");
    BtnAlterar = core::CriaBotao(TabRec, "BtnAlterar", "&Alterar");
    BtnExcluir = core::CriaBotao(TabRec, "BtnExcluir", "&Excluir");
    gr->addWidget(BtnIncluir, 1, 0);
    gr->addWidget(BtnAlterar, 1, 1);
    gr->addWidget(BtnExcluir, 1, 2);
    PnlEdit = new QGroupBox(u8("Recebimento - Inclusão"), TabRec);
    PnlEdit->setObjectName(QStringLiteral("PnlEdit"));
    PnlEdit->hide();
    gr->addWidget(PnlEdit, 2, 0, 1, 3);
    auto* ge = new QGridLayout(PnlEdit);
    ge->addWidget(core::CriaRotulo(PnlEdit, "Label5", "Forma Pagto:"), 0, 0);
    DBFpg = new QComboBox(PnlEdit);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    ge->addWidget(DBFpg, 0, 1);
    LblFpg = core::CriaRotulo(PnlEdit, "LblFpg");
    ge->addWidget(LblFpg, 0, 2);
    LblNDocto = core::CriaRotulo(PnlEdit, "LblNDocto", "Nr. Docto");
    ge->addWidget(LblNDocto, 1, 0);
    DBNDocto = new QLineEdit(PnlEdit);
    DBNDocto->setObjectName(QStringLiteral("DBNDocto"));
    ge->addWidget(DBNDocto, 1, 1);
    LblCompl = core::CriaRotulo(PnlEdit, "LblCompl", "Banco");
    DBCompl = new QLineEdit(PnlEdit);
    DBCompl->setObjectName(QStringLiteral("DBCompl"));
    DBCompl->setToolTip(QStringLiteral("Digite o código do banco"));
    Lblbanco = core::CriaRotulo(PnlEdit, "Lblbanco");
    ge->addWidget(LblCompl, 2, 0);
    ge->addWidget(DBCompl, 2, 1);
    ge->addWidget(Lblbanco, 2, 2);
    ge->addWidget(core::CriaRotulo(PnlEdit, "Label6", "Vencimento:"), 3, 0);
    DBDtVencto = new QLineEdit(PnlEdit);
    DBDtVencto->setObjectName(QStringLiteral("DBDtVencto"));
    ge->addWidget(DBDtVencto, 3, 1);
    ge->addWidget(core::CriaRotulo(PnlEdit, "Label7", "Valor Total:"), 4, 0);
    DBValor = new QLineEdit(PnlEdit);
    DBValor->setObjectName(QStringLiteral("DBValor"));
    ge->addWidget(DBValor, 4, 1);
    ge->addWidget(core::CriaRotulo(PnlEdit, "Label8", "Parcelas:"), 5, 0);
    DBParc = new QSpinBox(PnlEdit);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    // The lower limit of 1 means BtnOK2Click never has to deal with zero instalments.
    DBParc->setRange(1, 99);
    ge->addWidget(DBParc, 5, 1);
    Baixa = new QComboBox(PnlEdit);
    Baixa->setObjectName(QStringLiteral("Baixa"));
    // The order of these items is part of the data: the index is stored in DC and passed on as
    // opcao, so moving an item would change the meaning of the payments.
    Baixa->addItems({QStringLiteral("Prever"), QStringLiteral("Realizar"), QStringLiteral("Conciliar")});
    ge->addWidget(Baixa, 6, 1);
    BtnOK2 = core::CriaBotao(PnlEdit, "BtnOK2", "&OK", 0, "Confirma o registro");
    BtnCanc2 = core::CriaBotao(PnlEdit, "BtnCanc2", "&Voltar", 0, "Cancela a edição");
    ge->addWidget(BtnOK2, 7, 1);
    ge->addWidget(BtnCanc2, 7, 2);

    // Page of the titles.
    TabBaixa = new QWidget;
    TabBaixa->setObjectName(QStringLiteral("TabBaixa"));
    PageControl1->addTab(TabBaixa, QStringLiteral("&Baixa"));
    auto* gb = new QGridLayout(TabBaixa);
    CriaListaBaixa(AxRec);
    Grid = CriaGradeBaixa(TabBaixa, &AxRec,
                          {"TIPO", "FILIAL", "NPED", "NF", "NDOCTO", "DTVENCTO", "VALOR", "VALORPG", "JUROS", "MULTA", "TOTAL"},
                          {"Tp", "Fi", "Pedido", "NFiscal", "Boleto", "Vencto", "Vl Docto", "Vl Baixado", "Juros/Multa",
                           "Desconto", "Total"},
                          {"VALORPG", "JUROS", "MULTA"});
    gb->addWidget(Grid, 0, 0, 1, 6);
    gb->addWidget(core::CriaRotulo(TabBaixa, "Label9", "Dt Baixa"), 1, 0);
    DtBaixa = new QLineEdit(TabBaixa);
    DtBaixa->setObjectName(QStringLiteral("DtBaixa"));
    DtBaixa->setToolTip(QStringLiteral("Digite/Selecione a data de baixa"));
    gb->addWidget(DtBaixa, 1, 1);
    BtnJuros = core::CriaBotao(TabBaixa, "BtnJuros", "&Juros", 0, "Calcula juros para o lançamento selecionado");
    BtnMTodos = core::CriaBotao(TabBaixa, "BtnMTodos", "Bx &Todos", 0, "Marca/Desmarca todos");
    gb->addWidget(BtnJuros, 1, 2);
    gb->addWidget(BtnMTodos, 1, 3);
    gb->addWidget(core::CriaRotulo(TabBaixa, "Label10", "Saldo (inclusão de crédito):"), 2, 0);
    CredCliente = new QLineEdit(TabBaixa);
    CredCliente->setObjectName(QStringLiteral("CredCliente"));
    CredCliente->setToolTip(u8("Digite o Saldo (valor recebido a maior), que será creditado ao cliente"));
    gb->addWidget(CredCliente, 2, 1);

    BtnOK = core::CriaBotao(this, "BtnOK", "Bai&xar", 0, "Baixa os lançamentos e gera Recibo");
    BtnOK->setEnabled(false);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Sair", 0, "Sai da Rotina");
    g->addWidget(BtnOK, 5, 4);
    g->addWidget(BtnCancelar, 5, 5);

    // Titles enter the list only through CalcSdo, which lifts this refusal while it loads.
    RecusaInsercao(AxRec, true);
    // Kept so that afterPost can add only the change. A row whose TOTAL goes from 0,00 to 80,00
    // adds 80,00 to baixado_; correcting it to 50,00 then takes 30,00 off. Here baixado_ sums
    // TOTAL, not VALORPG as in TFrmBxbl.
    AxRec.beforeEdit = [this](db::DataSet& ds) { totalAntes_ = ValorDoCampo(ds, "TOTAL"); };
    AxRec.beforePost = [this](db::DataSet& ds) {
        ConfereLinhaBaixa(ds);
        // Each post overwrites these two, so monta sends the seller and commission of the last row
        // posted for the whole write-off.
        vendedor_ = ds[QStringLiteral("VENDEDOR")].asString();
        comissao_ = ds[QStringLiteral("COMISSAO")].asFloat();
    };
    AxRec.afterPost = [this](db::DataSet& ds) {
        baixado_ += ValorDoCampo(ds, "TOTAL") - totalAntes_;
        totais();
    };

    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    Liga(BtnAlterar, [this] { BtnAlterarClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    Liga(BtnOK2, [this] { BtnOK2Click(); });
    Liga(BtnCanc2, [this] { BtnCanc2Click(); });
    Liga(BtnJuros, [this] { BtnJurosClick(); });
    Liga(BtnMTodos, [this] { BtnMTodosClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnCancelar, [this] { close(); });
    connect(EdtCF, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtCFChange(); }); });
    // Qt emits activated only for a choice made by the user, so the setCurrentIndex calls in
    // formShow and CalcSdo do not start another load.
    connect(DBFilial, &QComboBox::activated, this, [this] { core::Protegido([this] { CalcSdo(); }); });
    // Unlike activated, this signal also fires when code changes the index. BtnAlterarClick relies
    // on that to set up the panel for the stored form, and DBFpgClick must cope with an index of
    // -1.
    connect(DBFpg, &QComboBox::currentIndexChanged, this, [this] { core::Protegido([this] { DBFpgClick(); }); });
    connect(DBCompl, &QLineEdit::editingFinished, this, [this] { core::Protegido([this] { DBComplExit(); }); });
    connect(CredCliente, &QLineEdit::editingFinished, this, [this] { core::Protegido([this] { CredClienteExit(); }); });
    connect(GridDesd, &QTableView::doubleClicked, this, [this] { core::Protegido([this] { BtnAlterarClick(); }); });
}

void TFrmBxTitCart::formShow()
{
    // The payment forms that take money in at the counter.
    DBFpg->clear();
    QSqlQuery& f = conexao().select(
        QStringLiteral("select codigo, nome, parc, prazo1, prazo2, tipopg from fpg where (ctarec is null or ctarec=?) "
                       "and dc='C' and codigo<>'OU' and ativo=? order by codigo"),
        {false, true});
    while (f.next()) {
        FormaRecebimento forma{f.value(0).toString().trimmed(), f.value(5).toString().trimmed(),
                               f.value(2).toString().trimmed(), f.value(3).toInt(), f.value(4).toInt()};
        // The item data is read by position in DBFpgClick and BtnOK2Click: name, tipopg, parc,
        // prazo1, prazo2. A change of order here has to be made in both.
        DBFpg->addItem(forma.codigo, QVariantList{f.value(1).toString().trimmed(), forma.tipopg, forma.parc, forma.prazo1,
                                                  forma.prazo2});
    }
    f.finish();
    // A combo box selects its first item by itself when it is filled. Going back to -1 leaves no
    // form chosen, which is what BtnOK2Click tests for.
    DBFpg->setCurrentIndex(-1);
    DBConta->clear();
    QSqlQuery& c = conexao().select(QStringLiteral("select codigo, nome from conta order by codigo"));
    while (c.next())
        DBConta->addItem(c.value(0).toString().trimmed() + QStringLiteral(" - ") + c.value(1).toString().trimmed(),
                         c.value(0).toString().trimmed());
    c.finish();
    DBConta->setCurrentIndex(-1);
    DBConta->setEnabled(true);
    // The branch the main window preset on the lookup row.
    QString filial = core::principal().vFilial;
    // The lookup row overrides the main window's branch only when it is open, on a row and has a
    // FILIAL field.
    if (core::DM->AxLkp.active() && !core::DM->AxLkp.eof() && core::DM->AxLkp.findField(QStringLiteral("FILIAL")))
        filial = core::DM->AxLkp[QStringLiteral("FILIAL")].asString().trimmed();
    DBFilial->clear();
    QSqlQuery& b = conexao().select(QStringLiteral("select codigo from cliforn where tipo='X' order by codigo"));
    while (b.next())
        DBFilial->addItem(b.value(0).toString().trimmed());
    b.finish();
    // A preset branch that is not among the registered ones is added, since otherwise findText
    // would return -1 and no branch would be selected.
    if (!filial.isEmpty() && DBFilial->findText(filial) < 0)
        DBFilial->addItem(filial);
    DBFilial->setCurrentIndex(DBFilial->findText(filial));
    DtBaixa->setText(QDate::currentDate().toString(kFmtDataCart));
    PageControl1->setCurrentWidget(TabRec);
    recebido_ = baixado_ = {};
    totais();
    EdtCF->setFocus();
}

void TFrmBxTitCart::EdtCFChange()
{
    const QString codigo = EdtCF->text().trimmed();
    // Called at each change of the text, so codes of up to five characters are passed over without
    // a lookup. The lines below need DM->CF to be on the customer that AbreCliforn found.
    if (codigo.size() <= 5 || !Bib::AbreCliforn(QStringLiteral("C"), codigo))
        return;
    LblCF->setText(core::DM->CF[QStringLiteral("NOME")].asString().trimmed());
    cliente_ = codigo;
    const QString agente = core::DM->CF[QStringLiteral("AT_COBRANCA")].asString().trimmed();
    LblAtendente->setText(agente.isEmpty() ? QString() : QStringLiteral("Atendente: ") + agente);
    // Leaves Atendente on the customer's collection agent, because monta later reads CODIGO and
    // BONUS from that row. The table is opened only when a customer with an agent first needs it.
    if (!agente.isEmpty()) {
        if (!core::DM->Atendente.active())
            core::DM->Atendente.open();
        core::DM->Atendente.locate(QStringLiteral("CODIGO"), agente);
    }
    CalcSdo();
}

void TFrmBxTitCart::BtnCFClick()
{
    const QVariantMap escolhido = core::escolheEmTela(
        {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, this, QStringLiteral("BtnCFClick"));
    if (escolhido.isEmpty())
        return;
    // A code that differs from the one shown triggers EdtCFChange, which fetches the agent and
    // loads the titles, so nothing more is called here.
    EdtCF->setText(escolhido.value(QStringLiteral("CODIGO")).toString());
    LblCF->setText(escolhido.value(QStringLiteral("NOME")).toString());
}

// Reloads the open titles of the customer and branch on screen, oldest due date first, and adds up
// their VLPGTO as the balance. Amounts typed on the previous titles are lost with the old list,
// but the payments in Rec and their sum recebido_ stay as they are.
void TFrmBxTitCart::CalcSdo()
{
    const QString codigo = EdtCF->text().trimmed();
    const QString filial = DBFilial->currentText();
    db::Query q(&conexao());
    q.setSql(QStringLiteral("select * from movfin where cliforn=:c and filial=:f and baixa='N' and tipo='C' and "
                            "fpg in ('BR','RR','DC') order by dtpgto, nreg"));
    q.setParam(QStringLiteral("c"), codigo);
    q.setParam(QStringLiteral("f"), filial);
    q.open();
    // Must come before AcrescentaTitulo adds rows; the refusal is restored once the list is
    // complete.
    RecusaInsercao(AxRec, false);
    AxRec.emptyDataSet();
    saldo_ = {};
    for (; !q.eof(); q.next()) {
        saldo_ += q[QStringLiteral("VLPGTO")].asCurrency();
        AcrescentaTitulo(AxRec, q, true, false);
    }
    AxRec.first();
    LblSaldo->setText(QStringLiteral("Saldo: ") + TextoValor(saldo_));
    if (!AxRec.isEmpty()) {
        const int i = DBFilial->findText(AxRec[QStringLiteral("FILIAL")].asString().trimmed());
        if (i >= 0)
            DBFilial->setCurrentIndex(i);
    }
    // Set after the load because rows posted by it go through afterPost too; the sum has to start
    // from what the user applies afterwards.
    baixado_ = {};
    // The caption is also the state that BtnMTodosClick reads, so a fresh list must start with
    // this exact text.
    BtnMTodos->setText(QStringLiteral("Bx &Todos"));
    RecusaInsercao(AxRec, true);
    // Kept beyond the label, because BtnOKClick passes it to the check. The label itself is shown
    // only for a positive credit.
    creditoDisponivel_ = Currency::fromDouble(Bib::SaldoCreditoCliente(codigo));
    LblCredCliente->setVisible(positivo(creditoDisponivel_));
    if (positivo(creditoDisponivel_))
        LblCredCliente->setText(u8("Crédito Cliente: ") + TextoValor(creditoDisponivel_));
    totais();
}

void TFrmBxTitCart::DBFpgClick()
{
    // Reached with -1 whenever the selection is cleared, as BtnIncluirClick and reinicia do; there
    // is no item data to read then.
    if (DBFpg->currentIndex() < 0)
        return;
    const QVariantList d = DBFpg->currentData().toList();
    LblFpg->setText(d.value(0).toString());
    const QString tipopg = d.value(1).toString();
    // Only N forbids instalments, so a blank parc allows them. The count goes back to 1 before the
    // field is disabled, otherwise a number left from another form would still split the payment.
    const bool parcela = d.value(2).toString() != QLatin1String("N");
    if (!parcela)
        DBParc->setValue(1);
    DBParc->setEnabled(parcela);
    if (tipopg == QLatin1String("CH")) {
        LblNDocto->setText(u8("Nr 1º Cheque:"));
    } else if (tipopg == QLatin1String("CC")) {
        LblNDocto->setText(u8("Nr Cartão:"));
        // For a card the due date is worked out from the form's terms and the write-off date,
        // replacing any date already in the field.
        FormaRecebimento f{DBFpg->currentText(), tipopg, d.value(2).toString(), d.value(3).toInt(), d.value(4).toInt()};
        DBDtVencto->setText(VencimentoCartao(f, dataBaixa()).toString(kFmtDataCart));
    } else {
        LblNDocto->setText(QStringLiteral("Nr Docto:"));
    }
    // The bank fields depend on the code of the form and not on its tipopg. A form with another
    // code but tipopg CH gets the cheque caption without a bank field, and DBComplExit applies the
    // same test.
    const bool cheque = DBFpg->currentText() == QLatin1String("CH");
    LblCompl->setVisible(cheque);
    DBCompl->setVisible(cheque);
    Lblbanco->setVisible(cheque);
}

// Serves both as the handler for leaving the bank field and as a validation step in BtnOK2Click.
// It returns true at once for anything but a cheque, and false after showing the message and
// returning the focus.
bool TFrmBxTitCart::DBComplExit()
{
    if (DBFpg->currentText() != QLatin1String("CH"))
        return true;
    const QVariant nome = conexao().scalar(QStringLiteral("select nome from bancos where codigo=?"), {DBCompl->text().trimmed()});
    if (nome.isNull()) {
        Lblbanco->clear();
        ui::error(u8("Banco não cadastrado!"));
        DBCompl->setFocus();
        return false;
    }
    Lblbanco->setText(nome.toString().trimmed());
    return true;
}

void TFrmBxTitCart::BtnIncluirClick()
{
    alterando_ = false;
    // Zero makes the difference taken in BtnOK2Click equal to the whole new value.
    valorAntigo_ = {};
    PnlEdit->setTitle(u8("Recebimento - Inclusão"));
    DBFpg->setCurrentIndex(-1);
    LblFpg->clear();
    DBNDocto->clear();
    DBCompl->clear();
    DBDtVencto->setText(QDate::currentDate().toString(kFmtDataCart));
    DBValor->clear();
    DBParc->setValue(1);
    Baixa->setCurrentIndex(0);
    PnlEdit->show();
    DBFpg->setFocus();
}

void TFrmBxTitCart::BtnAlterarClick()
{
    if (Rec.isEmpty())
        return;
    alterando_ = true;
    // Remembered so that BtnOK2Click can take the old value out of recebido_ when the new one goes
    // in.
    valorAntigo_ = ValorDoCampo(Rec, "VALOR");
    PnlEdit->setTitle(u8("Recebimento - Alteração"));
    // Chosen before the other fields are filled, because DBFpgClick may put a calculated card date
    // in DBDtVencto; the stored date set below then replaces it.
    DBFpg->setCurrentIndex(DBFpg->findText(Rec[QStringLiteral("FPG")].asString().trimmed()));
    DBNDocto->setText(Rec[QStringLiteral("NDOCTO")].asString().trimmed());
    DBCompl->setText(Rec[QStringLiteral("COMPL")].asString().trimmed());
    DBDtVencto->setText(Rec[QStringLiteral("DTVENCTO")].asDate().toString(kFmtDataCart));
    DBValor->setText(Bib::FormataNumero("#####0.00", valorAntigo_.toDouble()));
    // The stored row is a single payment, so an alteration starts at one; raising the number
    // splits this row into several.
    DBParc->setValue(1);
    Baixa->setCurrentIndex(Rec[QStringLiteral("DC")].asString().toInt());
    PnlEdit->show();
}

void TFrmBxTitCart::BtnCanc2Click()
{
    PnlEdit->hide();
    alterando_ = false;
}

// Validates the whole panel before touching Rec, so a refusal leaves the list and the sums
// unchanged and the panel open. It then stores one row or several instalments, adjusts recebido_
// and prepares the panel for what comes next.
void TFrmBxTitCart::BtnOK2Click()
{
    if (DBFpg->currentIndex() < 0) {
        ui::error(u8("Selecione o tipo de pagto antes de continuar"));
        DBFpg->setFocus();
        return;
    }
    Currency valor;
    if (!valorDigitado(DBValor->text(), &valor)) {
        ui::error(u8("Valor inválido"));
        DBValor->setFocus();
        return;
    }
    if (valor.raw() == 0) {
        ui::error(u8("Digite o valor total recebido antes de continuar"));
        DBValor->setFocus();
        return;
    }
    PagamentoCarteira p;
    if (!Bib::TentaConverteData(DBDtVencto->text(), &p.dtvencto)) {
        ui::error(u8("Data inválida"));
        DBDtVencto->setFocus();
        return;
    }
    if (!DBComplExit())
        return;
    p.fpg = DBFpg->currentText();
    p.ndocto = DBNDocto->text().trimmed();
    // DBCompl keeps its text when the form changes, so a bank code left from a cheque must not be
    // stored with a form that hides the field.
    p.compl_ = DBCompl->isVisible() || p.fpg == QLatin1String("CH") ? DBCompl->text().trimmed() : QString();
    p.valor = valor;
    p.opcao = Baixa->currentIndex();
    const QVariantList d = DBFpg->currentData().toList();
    const FormaRecebimento forma{p.fpg, d.value(1).toString(), d.value(2).toString(), d.value(3).toInt(), d.value(4).toInt()};
    // Writes to the current row and posts it, so Rec must already be in edit or append mode when
    // this is called.
    const auto grava = [this](const PagamentoCarteira& q) {
        Rec[QStringLiteral("FPG")] = q.fpg;
        Rec[QStringLiteral("NDOCTO")] = q.ndocto;
        Rec[QStringLiteral("COMPL")] = q.compl_;
        Rec[QStringLiteral("DTVENCTO")] = q.dtvencto;
        Rec[QStringLiteral("VALOR")] = q.valor;
        Rec[QStringLiteral("DC")] = QString::number(q.opcao);
        Rec.post();
    };
    const int n = DBParc->value();
    if (n <= 1) {
        alterando_ ? Rec.edit() : Rec.append();
        grava(p);
    } else {
        // Instalments are all appended as new rows, so the row being altered is removed first;
        // otherwise its value would remain in the list beside them.
        if (alterando_)
            Rec.remove();
        for (const PagamentoCarteira& q : Parcelas(p, n, forma, dataBaixa())) {
            Rec.append();
            grava(q);
        }
    }
    // Moves the sum once for the whole entry, relying on the instalments adding up to valor.
    // Changing a payment of 100,00 into three instalments of 50,00 each, with 150,00 typed, adds
    // 50,00.
    recebido_ += valor - valorAntigo_;
    totais();
    DBDtVencto->setText(QDate::currentDate().toString(kFmtDataCart));
    DBParc->setValue(1);
    DBValor->clear();
    // An alteration ends with the panel hidden, while an inclusion opens it again, empty, for the
    // next payment.
    if (alterando_)
        BtnCanc2Click();
    else
        BtnIncluirClick();
}

void TFrmBxTitCart::BtnExcluirClick()
{
    if (Rec.isEmpty() || !ui::confirm(QStringLiteral("Excluir este registro?"), u8("Baixa de Títulos")))
        return;
    // Has to be read before the removal, since afterwards Rec no longer stands on the deleted row.
    recebido_ -= ValorDoCampo(Rec, "VALOR");
    Rec.remove();
    totais();
}

void TFrmBxTitCart::BtnJurosClick()
{
    JurosDaLinha(this, AxRec);
}

// Marks or clears every title through edit and post, so the dataset handlers check each row and
// update baixado_ just as for typed amounts. The caption then switches, so the next click does the
// opposite.
void TFrmBxTitCart::BtnMTodosClick()
{
    const bool todos = BtnMTodos->text() == QLatin1String("Bx &Todos");
    for (AxRec.first(); !AxRec.eof(); AxRec.next()) {
        AxRec.edit();
        AxRec[QStringLiteral("VALORPG")] = todos ? ValorDoCampo(AxRec, "VALOR") : Currency();
        AxRec.post();
    }
    AxRec.first();
    BtnMTodos->setText(todos ? QStringLiteral("&Zera") : QStringLiteral("Bx &Todos"));
}

// Text that is not a value gets no message here, because totais and habilita call this on each
// refresh; CredClienteExit is where the user is told.
Currency TFrmBxTitCart::credito() const
{
    Currency c;
    valorDigitado(CredCliente->text(), &c);
    return c;
}

// Falls back to today so that card dates and instalments can be worked out while the field is
// blank or wrong. The write-off itself does not use this fallback: monta converts DtBaixa again
// and refuses it.
QDate TFrmBxTitCart::dataBaixa() const
{
    QDate d;
    return Bib::TentaConverteData(DtBaixa->text(), &d) ? d : QDate::currentDate();
}

void TFrmBxTitCart::CredClienteExit()
{
    Currency c;
    if (!valorDigitado(CredCliente->text(), &c)) {
        ui::error(u8("Valor inválido"));
        CredCliente->setFocus();
        return;
    }
    totais();
}

void TFrmBxTitCart::totais()
{
    TotalRec->setText(QStringLiteral("Rec: ") + TextoValor(recebido_));
    TotalBx->setText(QStringLiteral("Baixa: ") + TextoValor(credito() + baixado_));
    habilita();
}

// The credit given to the customer counts as applied money. With 120,00 received, titles of 100,00
// and a credit of 20,00 both sides are 120,00 and the button is enabled; without the credit it
// stays disabled.
void TFrmBxTitCart::habilita()
{
    const Currency aplicado = credito() + baixado_;
    BtnOK->setEnabled(positivo(aplicado) && centavos(recebido_) == centavos(aplicado));
}

// Copies the screen and both lists into b. It returns false, after a message, only for a write-off
// date that is invalid or in the future; the other rules are left to ChecaBaixaCarteira. Both
// lists are walked to the end, so their current rows change.
bool TFrmBxTitCart::monta(BaixaCarteira* b)
{
    b->cliforn = EdtCF->text().trimmed();
    b->nomeCliente = LblCF->text();
    b->filial = DBFilial->currentText();
    b->conta = DBConta->currentData().toString();
    b->descricao = EdtDescr->text().trimmed();
    b->usuario = core::principal().vUsuario;
    b->caixa = core::principal().vNCaixa;
    b->hoje = QDate::currentDate();
    if (!Bib::TentaConverteData(DtBaixa->text(), &b->dtBaixa)) {
        ui::error(u8("Data inválida"));
        DtBaixa->setFocus();
        return false;
    }
    if (b->dtBaixa > b->hoje) {
        ui::error(u8("A data de baixa não pode ser maior que a data atual"));
        DtBaixa->setFocus();
        return false;
    }
    // Today is put in first and the result of the conversion is ignored, so a panel date that does
    // not convert does not stop the write-off.
    b->dataPainel = QDate::currentDate();
    Bib::TentaConverteData(DBDtVencto->text(), &b->dataPainel);
    for (Rec.first(); !Rec.eof(); Rec.next())
        b->pagamentos << PagamentoCarteira{Rec[QStringLiteral("FPG")].asString().trimmed(),
                                           Rec[QStringLiteral("NDOCTO")].asString().trimmed(),
                                           Rec[QStringLiteral("COMPL")].asString().trimmed(),
                                           Rec[QStringLiteral("DTVENCTO")].asDate(), ValorDoCampo(Rec, "VALOR"),
                                           Rec[QStringLiteral("DC")].asString().toInt()};
    // Titles are copied whether or not an amount was applied to them.
    for (AxRec.first(); !AxRec.eof(); AxRec.next()) {
        TituloCarteira t;
        t.nreg = AxRec[QStringLiteral("NREG")].asInteger();
        t.nped = AxRec[QStringLiteral("NPED")].asInteger();
        t.nf = AxRec[QStringLiteral("NF")].asInteger();
        t.filial = AxRec[QStringLiteral("FILIAL")].asString().trimmed();
        t.tipo = AxRec[QStringLiteral("TIPO")].asString().trimmed();
        t.ndocto = AxRec[QStringLiteral("NDOCTO")].asString().trimmed();
        t.serie = AxRec[QStringLiteral("SERIE")].asString().trimmed();
        t.descr = AxRec[QStringLiteral("DESCR")].asString();
        t.dtvencto = AxRec[QStringLiteral("DTVENCTO")].asDate();
        t.valor = ValorDoCampo(AxRec, "VALOR");
        t.valorpg = ValorDoCampo(AxRec, "VALORPG");
        t.juros = ValorDoCampo(AxRec, "JUROS");
        t.multa = ValorDoCampo(AxRec, "MULTA");
        b->titulos << t;
    }
    b->credCliente = credito();
    b->vendedor = vendedor_;
    b->comissao = comissao_;
    // The label is tested because Atendente keeps its row when the next customer has no agent; an
    // empty label keeps the previous customer's agent out of this write-off.
    if (core::DM->Atendente.active() && !LblAtendente->text().isEmpty() && !core::DM->Atendente.eof()) {
        b->atCobranca = core::DM->Atendente[QStringLiteral("CODIGO")].asString().trimmed();
        b->bonusCobranca = core::DM->Atendente[QStringLiteral("BONUS")].asFloat();
    }
    b->parcelaUnica = core::DM->Base.active() && !core::DM->Base.eof()
        && core::DM->Base[QStringLiteral("PARC_UNICA")].asBoolean();
    return true;
}

void TFrmBxTitCart::BtnOKClick()
{
    // A payment still in the panel is taken when it has a value, dropped otherwise.
    if (PnlEdit->isVisible()) {
        Currency v;
        if (valorDigitado(DBValor->text(), &v) && positivo(v))
            BtnOK2Click();
        // After an inclusion BtnOK2Click opens the panel again for another payment, so it is
        // hidden here in either case.
        BtnCanc2Click();
    }
    BaixaCarteira b;
    if (!monta(&b))
        return;
    // Uses the balance and credit found by the last CalcSdo. An empty message means acceptance;
    // otherwise campo tells where to put the focus, and Recebimentos brings the payments page to
    // the front.
    const ChecagemBaixa ch = ChecaBaixaCarteira(b, saldo_, creditoDisponivel_);
    if (!ch.mensagem.isEmpty()) {
        ui::error(ch.mensagem);
        switch (ch.campo) {
        case CampoBaixa::Cliente: EdtCF->setFocus(); break;
        case CampoBaixa::Descricao: EdtDescr->setFocus(); break;
        case CampoBaixa::Conta: DBConta->setFocus(); break;
        case CampoBaixa::Recebimentos: PageControl1->setCurrentWidget(TabRec); break;
        case CampoBaixa::Nenhum: break;
        }
        return;
    }
    int recibo = 0;
    // On ErroBaixa the method returns before reinicia, so the payments and titles stay on screen
    // for another attempt.
    try {
        recibo = PostaBaixaCarteira(conexao(), b);
    } catch (const ErroBaixa& e) {
        ui::error(e.mensagem());
        return;
    }
    Recibo->setText(QStringLiteral("Recibo: ") + Bib::FormataNumero("0000", recibo));
    // The write-off is already posted at this point, so answering no only skips the receipt.
    if (ui::confirm(QStringLiteral("Imprimir recibo?"), kCaptionCart)) {
        DadosRecibo d;
        d.recibo = recibo;
        d.cliente = b.cliforn;
        d.titulo = kCaptionCart;
        d.data = b.hoje;
        d.descricao = b.descricao;
        VisualizaRecibo(d);
    }
    reinicia();
}

void TFrmBxTitCart::reinicia()
{
    // Keeps the clearing of the code from running EdtCFChange in the middle of the reset.
    const QSignalBlocker bloqueio(EdtCF);
    EdtCF->clear();
    LblCF->clear();
    LblAtendente->clear();
    DBFpg->setCurrentIndex(-1);
    DBNDocto->clear();
    EdtDescr->clear();
    CredCliente->clear();
    // With the sums at zero, totais disables the write-off and formCloseQuery lets the form close
    // without a question.
    recebido_ = baixado_ = saldo_ = {};
    cliente_.clear();
    LblSaldo->setText(QStringLiteral("Saldo: 0,00"));
    RecusaInsercao(AxRec, false);
    AxRec.emptyDataSet();
    RecusaInsercao(AxRec, true);
    Rec.emptyDataSet();
    Recibo->setText(QStringLiteral("Recibo: GERAR"));
    totais();
    PageControl1->setCurrentWidget(TabRec);
    EdtCF->setFocus();
}

// Asks as soon as there is a payment or an amount applied to a title, even if the two sides do not
// match yet. A credit typed alone is not counted.
bool TFrmBxTitCart::formCloseQuery()
{
    return !positivo(recebido_ + baixado_) || ui::confirm(u8("Existem lançamentos efetuados. Abandonar?"), u8("Baixa de Títulos"));
}

void TFrmBxTitCart::formClose()
{
    AxRec.close();
    Rec.close();
}

} // namespace nvx::receivables
