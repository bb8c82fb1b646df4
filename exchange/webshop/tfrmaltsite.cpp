/*
 * Lists the web-shop orders open to alteration and edits one of them in memory until it is saved.
 * GrdManutencaoDblClick loads the order into itens_ and the amounts beside it; BtnTrocaClick and
 * BtnResClick change just these and set alterado_. The grid's ItPed is a copy rebuilt by
 * mostraItens, and MostraTotais recomputes the sums, so both have to follow a change to itens_.
 * Confirmar hands the whole state to GravaAlteracaoSite, and descarta empties it after saving or
 * cancelling.
 */
#include "exchange/webshop/tfrmaltsite.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "exchange/webshop/statussite.h"
#include "exchange/webshop/tfrmaltitsite.h"
#include "mail/tfrmemail.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

using nvx::core::DM;

namespace nvx::exchange::webshop {

namespace {

// The text ends in an open "where": conditions are appended to it, and those of condicoesFixas
// begin with "and", so another condition has to come before them. The customer type is tested
// inside the join, so an order whose customer is not found still shows in the list.
const char* const kSqlAltSite =
    "select c.nped, c.op, c.cliforn, cl.nome, cl.estado, c.fpg, c.dtped, c.vlped, c.env, c.vendedor, c.parc, "
    "c.vloutros, c.nsite, c.stsite, c.ndocto, c.compl, c.validade, c.autoriza, c.dtautoriza "
    "from ctrped c left join cliforn cl on cl.codigo=c.cliforn and cl.tipo='C' where ";

const QString kJaFaturado = QStringLiteral("Ítem já faturado: faça a devolução pela nota fiscal.");

QString dinheiroSite(Currency v)
{
    return Bib::FormataNumero("###,##0.00", v.toDouble());
}

QToolButton* botaoItem(QWidget* pai, const char* nome, const char* texto, const char* dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(dica));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// An invoiced item, or a reserved one whose quantity was all invoiced: only its
// invoice's return undoes it.
bool faturado(const ItemPedidoSite& i)
{
    // With baixa R, 3 ordered and 3 invoiced count as invoiced, while 3 ordered and 1 invoiced do
    // not. The last test keeps an item of quantity 0 out, which would otherwise pass as 0 >= 0.
    return i.baixa == QLatin1String("2") || (i.baixa == QLatin1String("R") && i.qtbaixa >= i.qtde && i.qtde > 0);
}

} // namespace

TFrmAltSite::TFrmAltSite(QWidget* parent) : TFrmListaSite(QString::fromLatin1(kSqlAltSite), parent)
{
    setObjectName(QStringLiteral("FrmAltSite"));
    setWindowTitle(QStringLiteral("Alteração de Pedido do Site"));
    resize(900, 640);
    Modelo()->setColumns({QStringLiteral("NPED"), QStringLiteral("NSITE"), QStringLiteral("DTPED"),
                          QStringLiteral("CLIFORN"), QStringLiteral("NOME"), QStringLiteral("FPG"),
                          QStringLiteral("VLPED"), QStringLiteral("STSITE"), QStringLiteral("AUTORIZA")},
                         {QStringLiteral("Pedido"), QStringLiteral("Nr Site"), QStringLiteral("Data"),
                          QStringLiteral("Cliente"), QStringLiteral("Nome"), QStringLiteral("FPG"),
                          QStringLiteral("Valor"), QStringLiteral("Status"), QStringLiteral("Autorização")});
    BtnAlterar->setToolTip(QStringLiteral("Altera dados do Pedido"));
    // Orders are not created, deleted or viewed from this screen, so the buttons inherited for
    // that are hidden.
    BtnIncluir->hide();
    BtnExcluir->hide();
    BtnVisualizar->hide();
    BtnConfirmar->setText(QStringLiteral("&Gravar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));

    // The columns of the grid's memory table. They carry the names that mostraItens fills and the
    // grid shows, so a column added here needs its line in both places. Text columns get a size of
    // 120; the other types take none.
    for (const auto& [nome, tipo] : std::vector<std::pair<const char*, db::FieldType>>{
             {"NBOOK", db::FieldType::String}, {"TITLE", db::FieldType::String},
             {"AUTHOR", db::FieldType::String}, {"QTDE", db::FieldType::Integer},
             {"QTBAIXA", db::FieldType::Integer}, {"PRUNIT", db::FieldType::Currency},
             {"BX", db::FieldType::String}, {"QTDISP", db::FieldType::Integer},
             {"QTPED", db::FieldType::Integer}, {"ALTERADO", db::FieldType::String}})
        ItPed.addField(QString::fromLatin1(nome), tipo, tipo == db::FieldType::String ? 120 : 0);
    ItPed.createDataSet();

    auto* ficha = new QWidget(TbsFicha);
    ficha->setObjectName(QStringLiteral("PnlAltera"));
    auto* v = new QVBoxLayout(ficha);
    v->setContentsMargins(12, 44, 12, 4);
    LblPedido = core::CriaRotulo(ficha, "LblPedido");
    LblStatus = core::CriaRotulo(ficha, "LblStatus");
    v->addWidget(LblPedido);
    v->addWidget(LblStatus);
    DBGrid1 = core::CriaGradeLista(ficha, &ItPed,
                                   {QStringLiteral("NBOOK"), QStringLiteral("TITLE"), QStringLiteral("AUTHOR"),
                                    QStringLiteral("QTDE"), QStringLiteral("QTBAIXA"), QStringLiteral("PRUNIT"),
                                    QStringLiteral("BX"), QStringLiteral("QTDISP"), QStringLiteral("QTPED"),
                                    QStringLiteral("ALTERADO")},
                                   {QStringLiteral("Código"), QStringLiteral("Título"), QStringLiteral("Autor"),
                                    QStringLiteral("Qtde"), QStringLiteral("Faturado"), QStringLiteral("Preço"),
                                    QStringLiteral("St"), QStringLiteral("Disp"), QStringLiteral("Pedido"),
                                    QStringLiteral("Alt")});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    v->addWidget(DBGrid1, 1);

    auto* botoes = new QHBoxLayout;
    BtnTroca = botaoItem(ficha, "BtnTroca", "&Trocar", "Substitui o ítem selecionado, cancelando-o");
    BtnInclui = botaoItem(ficha, "BtnInclui", "&Incluir", "Adiciona itens ao pedido");
    BtnRes = botaoItem(ficha, "BtnRes", "&Reservar", "Reserva novamente o ítem selecionado");
    BtnEmail = botaoItem(ficha, "BtnEmail", "&Email", "Envia o pedido ao cliente por e-mail");
    for (QToolButton* b : {BtnTroca, BtnInclui, BtnRes, BtnEmail})
        botoes->addWidget(b);
    botoes->addStretch();
    v->addLayout(botoes);

    auto* somas = new QGridLayout;
    int col = 0;
    // Places a caption and its value label in the next two columns and returns the label. Eight
    // calls fill columns 0 to 15 of a single row, in the order of the calls.
    const auto soma = [&](const char* nome, const char* rotulo) {
        auto* l = core::CriaRotulo(ficha, nome);
        l->setMinimumWidth(70);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        somas->addWidget(core::CriaRotulo(ficha, "", rotulo), 0, col++);
        somas->addWidget(l, 0, col++);
        return l;
    };
    Reservado = soma("Reservado", "Res:");
    Esgotado = soma("Esgotado", "Esg:");
    Cancelado = soma("Cancelado", "Canc:");
    Vendido = soma("Vendido", "Vend:");
    Frete = soma("Frete", "Frete:");
    Boleto = soma("Boleto", "Boleto:");
    Total = soma("Total", "Total:");
    Cobrar = soma("Cobrar", "Cobrar");
    v->addLayout(somas);

    Memo1 = new QPlainTextEdit(ficha);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(80);
    v->addWidget(core::CriaRotulo(ficha, "", "Observações:"));
    v->addWidget(Memo1);

    auto* fin = new QHBoxLayout;
    DBFPGFin = new QComboBox(ficha);
    DBFPGFin->setObjectName(QStringLiteral("DBFPGFin"));
    DBFPGFin->setToolTip(QStringLiteral("Forma de pagamento da diferença"));
    {
        // Only the active forms of receiving.
        db::Query q(&DM->connection());
        q.setSql(QStringLiteral("select codigo, nome from fpg where dc='C' and ativo=:ativo order by codigo"));
        q.setParam(QStringLiteral("ativo"), true);
        q.open();
        // The code is the visible text of the entry and the name goes along as its data. Loading
        // an order searches with findText and saving reads currentText, so both depend on the code
        // being the text.
        for (; !q.eof(); q.next())
            DBFPGFin->addItem(q[QStringLiteral("CODIGO")].asString().trimmed(),
                              q[QStringLiteral("NOME")].asString().trimmed());
    }
    DBAutoriza = new QLineEdit(ficha);
    DBAutoriza->setObjectName(QStringLiteral("DBAutoriza"));
    DBAutoriza->setToolTip(QStringLiteral("Digite o número da estorno/recebimento"));
    DBAutoriza->setMaxLength(20);
    DBData = CampoDataSite(ficha, "DBData");
    DBValor = new QLineEdit(ficha);
    DBValor->setObjectName(QStringLiteral("DBValor"));
    DBValor->setAlignment(Qt::AlignRight);
    DBValor->setFixedWidth(90);
    DBParc = new QLineEdit(ficha);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    DBParc->setFixedWidth(40);
    fin->addWidget(core::CriaRotulo(ficha, "", "FPG:"));
    fin->addWidget(DBFPGFin);
    fin->addWidget(core::CriaRotulo(ficha, "", "Nr Autorização:"));
    fin->addWidget(DBAutoriza);
    fin->addWidget(core::CriaRotulo(ficha, "", "Vencimento:"));
    fin->addWidget(DBData);
    fin->addWidget(core::CriaRotulo(ficha, "", "Valor:"));
    fin->addWidget(DBValor);
    fin->addWidget(core::CriaRotulo(ficha, "", "Parc:"));
    fin->addWidget(DBParc);
    fin->addStretch();
    v->addLayout(fin);
    // Relies on the page inherited from TFrmListaSite having a box layout. The panel goes in at
    // the top and takes the stretch.
    static_cast<QBoxLayout*>(TbsFicha->layout())->insertWidget(0, ficha, 1);

    // Exchange and inclusion share one handler; the flag tells whether a selected item is being
    // replaced.
    Liga(BtnTroca, [this] { BtnTrocaClick(false); });
    Liga(BtnInclui, [this] { BtnTrocaClick(true); });
    Liga(BtnRes, [this] { BtnResClick(); });
    Liga(BtnEmail, [this] { BtnEmailClick(); });
}

// Added to whatever the clerk filters by: the order has a site number and an authorization and its
// env is not F. The coalesce matters, because a null env compared with 'F' gives null and the
// order would drop out of the list.
void TFrmAltSite::condicoesFixas(QString& sql, QVariantMap&)
{
    sql += QStringLiteral(" and c.nsite>0 and c.autoriza is not null and coalesce(c.env, '')<>'F'");
}

void TFrmAltSite::Alterar()
{
    GrdManutencaoDblClick();
}

// Loads the selected order afresh and resets the state of the one before. Anything added to the
// state of an alteration needs its starting value here.
void TFrmAltSite::GrdManutencaoDblClick()
{
    if (listaVazia())
        return;
    db::Connection& c = DM->connection();
    // Number, status and env are kept as they were read, because Confirmar passes them on so that
    // the save can be compared with what the clerk saw.
    nped_ = Tabela()->fieldByName(QStringLiteral("NPED")).asInteger();
    stsite_ = Tabela()->fieldByName(QStringLiteral("STSITE")).asInteger();
    env_ = campo("ENV");
    fpg_ = campo("FPG");
    cliforn_ = campo("CLIFORN");
    itens_ = ItensPedidoSite(c, nped_);
    // The notes are not among the columns of the list query, so they are read separately for this
    // one order.
    Memo1->setPlainText(c.scalar(QStringLiteral("select obs from ctrped where nped=?"), {nped_}).toString());
    frete_ = Tabela()->fieldByName(QStringLiteral("VLOUTROS")).asCurrency();
    const Currency taxa = TaxaBoletoSite(c);
    // The boleto fee counts only for an order paid that way and with a positive fee set up;
    // otherwise the total gets zero.
    boleto_ = EhBoletoSite(fpg_) && taxa > Currency() ? taxa : Currency();
    cobrar_ = Currency();
    alterado_ = false;
    LblPedido->setText(QStringLiteral("Pedido: %1   Nr Site: %2   Cliente: %3 %4")
                           .arg(campo("NPED"), campo("NSITE"), cliforn_, campo("NOME")));
    LblStatus->setText(QStringLiteral("Status: ") + QString::number(stsite_) + QStringLiteral(" - ")
                       + NomeStatusSite(stsite_));
    // findText returns -1 when the order's form of payment is not among the active ones loaded;
    // the first entry is then selected instead of none.
    DBFPGFin->setCurrentIndex(std::max(0, DBFPGFin->findText(fpg_)));
    DBAutoriza->clear();
    // The due date starts from the server's date, so it does not depend on the clock of the
    // workstation.
    DBData->setText(Bib::DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy")));
    DBValor->clear();
    DBParc->setText(QStringLiteral("1"));
    // Saving opens up after the first exchange, inclusion or new reserve.
    BtnConfirmar->setEnabled(false);
    mostraItens(0);
    MostraTotais();
    BtnProcesso->setIcon(BtnAlterar->icon());
    LblProcesso->setText(QStringLiteral("Alteração de Pedido"));
    MostraFicha();
    DBAutoriza->setFocus();
}

// Rebuilds the grid's rows from itens_, in the same order and without gaps. itemAtual relies on
// this to turn a row into an index, so the rows must not be sorted or filtered on their own.
void TFrmAltSite::mostraItens(int linha)
{
    ItPed.emptyDataSet();
    for (const ItemPedidoSite& i : itens_) {
        ItPed.append();
        ItPed[QStringLiteral("NBOOK")] = i.nbook;
        ItPed[QStringLiteral("TITLE")] = i.titulo;
        ItPed[QStringLiteral("AUTHOR")] = i.autor;
        ItPed[QStringLiteral("QTDE")] = i.qtde;
        ItPed[QStringLiteral("QTBAIXA")] = i.qtbaixa;
        ItPed[QStringLiteral("PRUNIT")] = i.prunit.toDouble();
        ItPed[QStringLiteral("BX")] = i.bx();
        ItPed[QStringLiteral("QTDISP")] = i.qtDisp();
        ItPed[QStringLiteral("QTPED")] = i.qtped;
        ItPed[QStringLiteral("ALTERADO")] = i.alterado ? QStringLiteral("*") : QString();
        ItPed.post();
    }
    // linha counts from 0 and the record number from 1. The clamp keeps the position inside the
    // list: with 3 items, linha 5 becomes 2 and record 3 is selected. An empty list has no row to
    // select.
    if (!itens_.empty())
        ItPed.setRecNo(std::clamp(linha, 0, int(itens_.size()) - 1) + 1);
}

// The way back from grid to list: record 1 is itens_[0]. The result is -1 when there is no valid
// row, and callers have to test it before indexing.
int TFrmAltSite::itemAtual() const
{
    const int k = ItPed.recNo() - 1;
    return k >= 0 && k < int(itens_.size()) ? k : -1;
}

// Passes the items, freight, boleto fee and amount to charge to TotaisSite as they stand in
// memory, so the sums include changes not yet saved.
void TFrmAltSite::MostraTotais()
{
    totais_ = TotaisSite(itens_, frete_, boleto_, cobrar_);
    Reservado->setText(dinheiroSite(totais_.reservado));
    Esgotado->setText(dinheiroSite(totais_.esgotado));
    Cancelado->setText(dinheiroSite(totais_.cancelado));
    Vendido->setText(dinheiroSite(totais_.vendido));
    Frete->setText(dinheiroSite(totais_.frete));
    Boleto->setText(Bib::FormataNumero("##0.00", totais_.boleto.toDouble()));
    Total->setText(dinheiroSite(totais_.total));
    Cobrar->setText(dinheiroSite(totais_.cobrar));
}

// The order stays untouched until the dialog returns OK. From then on the old item, the new one,
// the freight and the amount to charge change together, in memory only.
void TFrmAltSite::BtnTrocaClick(bool inclusao)
{
    if (!NaFicha())
        return;
    const int k = inclusao ? -1 : itemAtual();
    if (!inclusao && k < 0)
        return;
    QString texto = QStringLiteral("Incluir o produto abaixo no pedido:");
    Currency trocado;
    bool marca = false;
    if (!inclusao) {
        const ItemPedidoSite& i = itens_[size_t(k)];
        // An item already altered is refused, which also covers one added a moment ago, since the
        // dialog returns it marked.
        if (i.alterado) {
            ui::showMessage(QStringLiteral("Só é possível fazer uma operação por ítem"));
            return;
        }
        if (faturado(i)) {
            ui::showMessage(kJaFaturado);
            return;
        }
        // An item whose baixa is C or E is left as it stands, and the new one is just added to the
        // list. For other states TrocaItemSite is called below.
        marca = i.baixa != QLatin1String("C") && i.baixa != QLatin1String("E");
        // Of a reserved item partly invoiced only the open part is exchanged.
        const int qtde = i.baixa == QLatin1String("R") ? i.qtde - i.qtbaixa : i.qtde;
        // With 5 ordered, 2 of them invoiced and a price of 30, the value exchanged is 3 x 30 =
        // 90. The dialog subtracts it from the new item's total.
        trocado = i.prunit * qint64(qtde);
        texto = QStringLiteral("Trocar/Substituir o ítem: ") + i.nbook + QStringLiteral(" ") + i.autor
                + QStringLiteral("\n") + i.titulo + QStringLiteral("\nISBN: ") + i.isbn + QStringLiteral(" Edição: ")
                + i.edicao + QStringLiteral(" Ano: ") + i.ano + QStringLiteral(" Qtde: ") + QString::number(qtde)
                + QStringLiteral(" Valor: ") + dinheiroSite(i.prunit) + QStringLiteral(" por:");
    }
    TFrmAltItSite d(!inclusao, texto, trocado, this);
    if (d.showModal() != ui::mrOk)
        return;
    if (marca)
        TrocaItemSite(itens_, size_t(k));
    // The new item goes to the end of the list, which is why the last row is selected below.
    itens_.push_back(d.item());
    // The dialog fills in the product, quantity and prices but no stock figures, so they are read
    // here before the grid shows them.
    LeEstoqueSite(DM->connection(), itens_.back());
    // Adds up over several operations: one exchange with 20 to charge and another with -5 leave
    // 15. The dialog's amount already contains the freight; frete_ is raised as well because the
    // freight has its own place in the sums.
    cobrar_ += d.vCobrar;
    frete_ += d.frete();
    alterado_ = true;
    BtnConfirmar->setEnabled(true);
    // Proposes the accumulated difference as the amount to receive. The clerk can still change the
    // text, and Confirmar reads it back from the field.
    DBValor->setText(dinheiroSite(cobrar_));
    mostraItens(int(itens_.size()) - 1);
    MostraTotais();
}

// Reserves an item again without touching the amount to charge, as nothing is added to the order.
// Like an exchange, it changes memory only until Confirmar.
void TFrmAltSite::BtnResClick()
{
    if (!NaFicha())
        return;
    const int k = itemAtual();
    if (k < 0)
        return;
    ItemPedidoSite& i = itens_[size_t(k)];
    // Tested before faturado(), so the check further down is left with the items whose baixa is 2.
    if (i.baixa == QLatin1String("R")) {
        ui::showMessage(QStringLiteral("Não é possível reservar novamente um produto já reservado"));
        return;
    }
    if (i.alterado) {
        ui::showMessage(QStringLiteral("Só é possível fazer uma operação por produto"));
        return;
    }
    if (faturado(i)) {
        ui::showMessage(kJaFaturado);
        return;
    }
    if (!ui::confirm(QStringLiteral("O ítem ") + i.nbook + QStringLiteral(" ") + i.titulo
                         + QStringLiteral("\nserá reservado novamente, alimentando compras se necessário. Continuar?"),
                     QStringLiteral("Reserva de Produto")))
        return;
    i.baixa = QStringLiteral("R");
    // The whole quantity becomes open again. If an old count stayed, an item with 2 ordered and 2
    // invoiced would pass for invoiced as soon as its baixa turned to R.
    i.qtbaixa = 0;
    i.alterado = true;
    alterado_ = true;
    BtnConfirmar->setEnabled(true);
    mostraItens(k);
    MostraTotais();
}

// Gathers the whole alteration into one record and leaves the writing to GravaAlteracaoSite.
// Missing payment data or an exception keeps the form open with the work in memory; any other
// result empties it and goes back to the list.
void TFrmAltSite::Confirmar()
{
    if (!NaFicha() || !alterado_)
        return;
    AlteracaoSite a;
    a.nped = nped_;
    a.stsiteLido = stsite_;
    a.envLido = env_;
    a.itens = itens_;
    a.obs = Memo1->toPlainText();
    a.cobrar = cobrar_;
    // Payment data is asked for when there is something to receive. With a difference of zero or
    // below, such as -20, the payment fields are not read and the record goes without them.
    if (cobrar_ > Currency()) {
        a.fpg = DBFPGFin->currentText();
        a.codigo = DBAutoriza->text().trimmed();
        a.data = DataDigitada(DBData);
        a.parc = DBParc->text().trimmed().toInt();
        // The order of the tests matters: the parse fills a.valor, and the comparison after it
        // needs that value. A number of instalments that cannot be read becomes 0 and is refused
        // by the last test.
        if (a.codigo.isEmpty() || a.fpg.isEmpty() || !a.data.isValid()
            || !Currency::parse(DBValor->text().trimmed(), &a.valor) || a.valor <= Currency() || a.parc <= 0) {
            ui::warning(QStringLiteral("Preencha os campos do financeiro antes de continuar"));
            DBAutoriza->setFocus();
            return;
        }
    }
    QStringList avisos;
    ResultadoAlteracao r;
    try {
        r = GravaAlteracaoSite(DM->connection(), a, &avisos);
    } catch (const std::exception& e) {
        // Nothing of the alteration stayed: what was done in memory is kept for another try.
        ui::error(QString::fromUtf8(e.what()));
        return;
    }
    // The save can ask for the payment data too, even after the check above passed. Nothing is
    // discarded, so the clerk can fill it in and save again.
    if (r == ResultadoAlteracao::FaltaFinanceiro) {
        ui::warning(QStringLiteral("Preencha os campos do financeiro antes de continuar"));
        DBAutoriza->setFocus();
        return;
    }
    // Clearing alterado_ comes first, so leaving the form afterwards does not ask about changes
    // that are already dealt with.
    descarta();
    MostraLista();
    filtra(true);
    // Besides success and missing payment data, a result means that the order was changed
    // elsewhere. The alteration in memory is gone by now, and the clerk has to open the order
    // again and redo it.
    if (r != ResultadoAlteracao::Feito)
        ui::warning(QStringLiteral("O pedido foi alterado em outra estação. Abra-o novamente."));
    // The notices collected during the save are shown once it has returned, so no message box
    // waits for the clerk in the middle of the writing.
    for (const QString& aviso : avisos)
        ui::showMessage(aviso);
}

// Drops the items, the amount to charge and the payment fields without asking, so callers get the
// clerk's consent first or have saved. Order number, freight and boleto fee stay behind and are
// replaced when the next order is loaded.
void TFrmAltSite::descarta()
{
    itens_.clear();
    ItPed.emptyDataSet();
    cobrar_ = Currency();
    alterado_ = false;
    DBAutoriza->clear();
    DBValor->clear();
    DBParc->setText(QStringLiteral("1"));
    BtnConfirmar->setEnabled(false);
}

// Answers true without a question when nothing was altered. It changes nothing itself; dropping
// the data is left to the caller.
bool TFrmAltSite::podeDescartar()
{
    return !alterado_
           || ui::confirm(QStringLiteral("Existem ítens alterados. Cancelar as operações?"), QStringLiteral("Atenção!"));
}

void TFrmAltSite::Cancelar()
{
    if (!podeDescartar())
        return;
    descarta();
    MostraLista();
}

// Closing the window asks the same question as leaving the order, so pending changes are not lost
// in silence by either way.
bool TFrmAltSite::formCloseQuery()
{
    return podeDescartar();
}

// Fills the shared table DM->AUXPEDFF from the items in memory, so an e-mail sent before saving
// shows the order with its pending changes.
void TFrmAltSite::PreencheAxPedFF()
{
    // Points into itens_ instead of copying the item, which holds as long as itens_ is not changed
    // before the loop below ends. The two texts are worked out once, so the sort does not call the
    // lookups in each comparison.
    struct Linha {
        const ItemPedidoSite* item;
        QString shortn, titulo;
    };
    std::vector<Linha> linhas;
    for (const ItemPedidoSite& i : itens_)
        linhas.push_back({&i, Bib::ShortEditora(i.editora), Bib::MontaDescricao(i.autor, i.titulo, i.edicao, i.ano)});
    // Sorted by the publisher's short name and then by description: B/Alfa comes after A/Zeta.
    // Equal pairs, such as the same book twice after an exchange, keep their order in the order.
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) {
        return std::pair(a.shortn, a.titulo) < std::pair(b.shortn, b.titulo);
    });
    db::MemDataSet& ax = DM->AUXPEDFF;
    ax.createDataSet();
    for (const Linha& l : linhas) {
        ax.append();
        ax[QStringLiteral("NBOOK")] = l.item->nbook;
        ax[QStringLiteral("TITULO")] = l.titulo;
        ax[QStringLiteral("QTDE")] = l.item->qtde;
        ax[QStringLiteral("QTBAIXA")] = l.item->qtbaixa;
        ax[QStringLiteral("PRLISTA")] = l.item->prlista.toDouble();
        ax[QStringLiteral("PRUNIT")] = l.item->prunit.toDouble();
        ax[QStringLiteral("SHORTN")] = l.shortn;
        ax[QStringLiteral("ISBN")] = l.item->isbn;
        ax[QStringLiteral("ST")] = l.item->bx();
        ax.post();
    }
    // Appending leaves the table on its last row; a reader that walks it from the current position
    // would miss the others.
    ax.first();
}

void TFrmAltSite::BtnEmailClick()
{
    if (!NaFicha())
        return;
    // The customer lookup and the item table come before the e-mail form is built, and
    // Corpo_AtPedido is called last, when labels, subject and text are set.
    Bib::AchaCliente(QStringLiteral("C"), cliforn_);
    PreencheAxPedFF();
    mail::TFrmEmail e(this);
    e.LblOp->setText(QStringLiteral("Ped Site:"));
    e.LblDescricao->setText(campo("NSITE") + QStringLiteral("  ")
                            + Tabela()->fieldByName(QStringLiteral("DTPED")).asDateTime().toString(
                                QStringLiteral("dd/MM/yyyy")));
    // The subject carries the internal order number, while the label above shows the site's number
    // and the order date.
    e.EdAssunto->setText(QStringLiteral("Pedido Site ") + QString::number(nped_) + QStringLiteral(" - ")
                         + DM->Empr[QStringLiteral("NOME")].asString().trimmed());
    // Takes the notes as they stand in the field, typed changes included, and not as last saved.
    e.MemoEmail->setPlainText(Memo1->toPlainText());
    e.Corpo_AtPedido();
    e.showModal();
}

} // namespace nvx::exchange::webshop
