/*
 * Lists the export invoices of the current branch for a period and starts work on the selected
 * one: entry, change, viewing, deletion and conversion into a sale. The invoice number travels to
 * and from the entry and sale windows in core::contexto().vNPED, where 0 means a new document, and
 * the items travel in the shared DM->AuxPed, which is emptied after each use. Actions that change
 * data reopen the query afterwards, so values needed later are taken from the row beforehand. An
 * invoice whose venda is "S" can be viewed but not changed, deleted or sold again.
 */
#include "invoicing/export_invoices/tfrmedinv.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "invoicing/export_invoices/gravacaoinvoice.h"
#include "invoicing/export_invoices/tfrmvinvoic.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/rateio.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace nvx::invoicing {

using core::DM;

namespace {

// The base constructor receives this query, so it has to be created before any member of the form
// exists.
std::unique_ptr<db::Query> consulta()
{
    return std::make_unique<db::Query>(&DM->connection());
}

// Passing null for dica leaves the button without a tooltip.
QToolButton* rapido(QWidget* pai, const char* nome, const char* texto, const char* dica, int x, int y)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(u8(texto));
    if (dica)
        b->setToolTip(u8(dica));
    b->setGeometry(x, y, 80, 26);
    return b;
}

} // namespace

// Pedidos is a reference to the query handed to the base, not a second one. The downcast holds
// because consulta creates a db::Query.
TFrmEdInv::TFrmEdInv(QWidget* parent)
    : TFrmManPageControl(consulta(), parent), Pedidos(static_cast<db::Query&>(*Tabela()))
{
    setObjectName(QStringLiteral("FrmEdInv"));
    setWindowTitle(QStringLiteral("Invoices"));
    resize(760, 480);
    LbPesquisa->setText(u8("Nº"));
    EdtPesquisa->setToolTip(u8("Digite o número do pedido/orçamento"));
    EdtPesquisa->setGeometry(40, 59, 80, 22);
    core::CriaRotulo(Painel, "LbNome", "Nome")->setGeometry(130, 62, 40, 16);
    EdtNome = new QLineEdit(Painel);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setGeometry(172, 59, 200, 22);
    core::Maiusculas(EdtNome);
    core::CriaRotulo(Painel, "LbPeriodo", "Período")->setGeometry(380, 62, 50, 16);
    dtInicio = new QDateEdit(Painel);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtInicio->setGeometry(432, 59, 100, 22);
    core::CriaRotulo(Painel, "LbA", "a")->setGeometry(536, 62, 10, 16);
    dtFim = new QDateEdit(Painel);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    dtFim->setGeometry(548, 59, 100, 22);
    for (QDateEdit* d : {dtInicio, dtFim})
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    BtnFiltrar = rapido(Painel, "BtnFiltrar", "&Filtrar", nullptr, 656, 57);
    // Drops all connections of the inherited button so that its former action does not run along
    // with the sale. This must come before the Liga call below, which would otherwise be undone
    // too.
    QObject::disconnect(BtnCancelar2, nullptr, nullptr, nullptr);
    BtnCancelar2->setText(u8("Ve&nda"));
    BtnCancelar2->setToolTip(u8("Cria Pedido de Venda a partir da invoice selecionada"));
    BtnCancelar2->show();
    BtnCopiar = rapido(Painel, "BtnCopiar", "&Copiar", "Copia pedido", 572, 5);
    BtnCopiar->setEnabled(false);
    Liga(BtnCancelar2, [this] { BtnCancelar2Click(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(true); });
    connect(EdtNome, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtNomeChange(); }); });

    // The server's date sets the period, so a wrong workstation clock does not shift it. On the
    // 15th the list opens with the 8th to the 15th, both included.
    const QDate hoje = core::principal().fDataHoraServidor->pegaData();
    dtInicio->setDate(hoje.addDays(-7));
    dtFim->setDate(hoje);
    if (!DM->Tipo_Produto.active())
        DM->Tipo_Produto.open();
    BtnFiltrarClick(false);
    Modelo()->setColumns({QStringLiteral("nped"), QStringLiteral("nome"), QStringLiteral("dtped"), QStringLiteral("moeda"),
                          QStringLiteral("vlped"), QStringLiteral("npedvd")},
                         {u8("Nº Ped"), u8("Nome"), u8("Data"), u8("Moeda"), u8("Valor"), u8("Pedido")});
}

TFrmEdInv::~TFrmEdInv() = default;

// comNome tells whether the typed name may restrict the list. Searches and most refreshes pass
// false and so show the whole period, while the Filtrar button passes true.
void TFrmEdInv::BtnFiltrarClick(bool comNome)
{
    // The focus goes to the first invalid date, and the list on screen stays as it was.
    if (!dtInicio->date().isValid() || !dtFim->date().isValid()) {
        ui::warning(u8("Data inválida"));
        (dtInicio->date().isValid() ? dtFim : dtInicio)->setFocus();
        return;
    }
    // Remembered so that Excluir can reopen the list with the same restriction.
    nomeFiltrado_ = comNome && !EdtNome->text().trimmed().isEmpty();
    // The sort key is one of the two fixed texts; everything typed is a parameter.
    const QString ordem = Ordem == QLatin1String("nome,nped") ? QStringLiteral("c.nome, i.nped") : QStringLiteral("i.nped");
    Pedidos.close();
    // The inner join leaves out invoices whose cliforn has no matching record of type C.
    Pedidos.setSql(QStringLiteral("select i.nped, i.cliforn, c.nome, i.dtped, i.vlped, i.venda, i.moeda, i.txcambio,"
                                  " i.vlfrete, i.vloutros, i.transp, i.tipo, i.especie, i.peso, i.pesoliq, i.qtcompl,"
                                  " i.npedvd from ctrinv i join cliforn c on c.codigo=i.cliforn and c.tipo='C'"
                                  " where i.dtped between :ini and :fim and i.filial=:filial")
                   + (nomeFiltrado_ ? QStringLiteral(" and c.nome like :nome") : QString()) + QStringLiteral(" order by ")
                   + ordem);
    Pedidos.setParam(QStringLiteral("ini"), dtInicio->date());
    Pedidos.setParam(QStringLiteral("fim"), dtFim->date());
    Pedidos.setParam(QStringLiteral("filial"), core::principal().vFilial);
    // The :nome parameter exists in the SQL under this same condition. The wildcards on both sides
    // find the text anywhere in the name, unlike EdtNomeChange, which matches the beginning.
    if (nomeFiltrado_)
        Pedidos.setParam(QStringLiteral("nome"), QString(QLatin1Char('%') + EdtNome->text().trimmed() + QLatin1Char('%')));
    Pedidos.open();
}

void TFrmEdInv::EdtPesquisaChange()
{
    const QString t = EdtPesquisa->text().trimmed();
    if (t.isEmpty())
        return;
    // The list is reopened when it is not yet in number order, so further digits just move the
    // cursor. Text that is not a number becomes 0 in toInt.
    if (Ordem != QLatin1String("nped")) {
        Ordem = QStringLiteral("nped");
        BtnFiltrarClick(false);
    }
    posiciona(t.toInt());
}

void TFrmEdInv::posiciona(int nped)
{
    Pedidos.locate(QStringLiteral("nped"), nped);
}

void TFrmEdInv::EdtNomeChange()
{
    const QString t = EdtNome->text().trimmed();
    if (t.isEmpty())
        return;
    // Typing a name needs the list in name order, so that the first match is also the first
    // alphabetically. The query runs again just on the switch, not on each key.
    if (Ordem != QLatin1String("nome,nped")) {
        Ordem = QStringLiteral("nome,nped");
        BtnFiltrarClick(false);
    }
    // The early return leaves the cursor on the first name that begins with the text. Without a
    // match the list goes back to its first row.
    for (Pedidos.first(); !Pedidos.eof(); Pedidos.next())
        if (TextoCampo(Pedidos, "nome").startsWith(t))
            return;
    Pedidos.first();
}

// Callers set vNPED first. Above 0, the customer is taken from the current row, so Pedidos must
// still be on that invoice; at 0 the window opens without a customer.
void TFrmEdInv::abreEntrada(bool somenteLeitura)
{
    core::Ampulheta ampulheta;
    TFrmVInvoic f(this);
    if (core::contexto().vNPED > 0)
        f.vCF = TextoCampo(Pedidos, "cliforn");
    if (somenteLeitura)
        f.SomenteLeitura();
    // The hourglass covers the construction of the window and is turned off before the modal loop,
    // where the user needs the normal cursor.
    ampulheta.desliga();
    f.showModal();
}

void TFrmEdInv::Incluir()
{
    core::contexto().vNPED = 0;
    // Items left by another operation would otherwise show up in the new invoice.
    DM->AuxPed.emptyDataSet();
    abreEntrada(false);
    DM->AuxPed.emptyDataSet();
    BtnFiltrarClick(false);
    // The number is read back from the context, since a new invoice had none when the window
    // opened.
    EdtPesquisa->setText(QString::number(core::contexto().vNPED));
}

void TFrmEdInv::Alterar()
{
    if (Pedidos.isEmpty())
        return;
    if (TextoCampo(Pedidos, "venda") == QLatin1String("S")) {
        ui::warning(u8("Invoices com pedidos gerados não podem ser alteradas.\rSe deseja consultar/imprimir, clique em "
                       "Visualizar\rSe deseja gerar a venda, clique em Pedido"),
                    u8("Atenção!"));
        return;
    }
    // Set before abreEntrada, which uses it to tell an existing invoice from a new one.
    core::contexto().vNPED = Pedidos[QStringLiteral("nped")].asInteger();
    abreEntrada(false);
    DM->AuxPed.emptyDataSet();
    BtnFiltrarClick(false);
    EdtPesquisa->setText(QString::number(core::contexto().vNPED));
}

void TFrmEdInv::Visualizar()
{
    if (Pedidos.isEmpty())
        return;
    // Sold invoices are accepted here because the window opens read-only; for the same reason the
    // list is not reopened afterwards.
    core::contexto().vNPED = Pedidos[QStringLiteral("nped")].asInteger();
    abreEntrada(true);
    DM->AuxPed.emptyDataSet();
}

void TFrmEdInv::Excluir()
{
    if (Pedidos.isEmpty())
        return;
    if (TextoCampo(Pedidos, "venda") == QLatin1String("S")) {
        ui::warning(u8("Invoices com Vendas  não podem ser excluídas."), u8("Atenção!"));
        return;
    }
    if (ui::ui().message(QStringLiteral("Atenção"), u8("Confirma a exclusão do registro?"), ui::Icon::Question,
                         ui::Yes | ui::No)
        != ui::Yes)
        return;
    // The number is kept in a local because BtnFiltrarClick closes the query and the row goes with
    // it.
    const int nped = Pedidos[QStringLiteral("nped")].asInteger();
    // The venda value tested above comes from the list and may be out of date. ExcluiInvoice has
    // the last word, and false is reported as an invoice that already has a sale.
    const bool excluiu = ExcluiInvoice(DM->connection(), nped);
    BtnFiltrarClick(nomeFiltrado_);
    if (!excluiu) {
        ui::warning(u8("Invoices com Vendas  não podem ser excluídas."), u8("Atenção!"));
        return;
    }
    posiciona(nped + 1);
}

// Copies the header of the selected invoice into DM->AuxCtr for the new sale. An exception on the
// way becomes a message and false, which makes BtnCancelar2Click skip the sale.
bool TFrmEdInv::Carrega_AuxCtrInv()
{
    try {
        sales::IniciaAuxCtr();
        sales::DefineAuxCtr(QStringLiteral("2"), TextoCampo(Pedidos, "cliforn"), QStringLiteral("C"), QString(),
                            TextoCampo(Pedidos, "transp"));
        db::DataSet& c = DM->AuxCtr;
        c.edit();
        c[QStringLiteral("DTPED")] = Pedidos[QStringLiteral("dtped")].asDate();
        c[QStringLiteral("VLPED")] = Pedidos[QStringLiteral("vlped")].asFloat();
        // Packaging, quantity and weights are copied when the invoice has them, so an empty value
        // does not overwrite what the two calls above prepared.
        if (!TextoCampo(Pedidos, "especie").isEmpty())
            c[QStringLiteral("ESPECIE")] = TextoCampo(Pedidos, "especie");
        if (Pedidos[QStringLiteral("qtcompl")].asInteger() > 0)
            c[QStringLiteral("QTCOMPL")] = Pedidos[QStringLiteral("qtcompl")].asInteger();
        if (!TextoCampo(Pedidos, "peso").isEmpty())
            c[QStringLiteral("PESO")] = TextoCampo(Pedidos, "peso");
        if (!TextoCampo(Pedidos, "pesoliq").isEmpty())
            c[QStringLiteral("PLIQ")] = TextoCampo(Pedidos, "pesoliq");
        // CIF gives "1"; any other type, including an empty one, gives "2".
        c[QStringLiteral("FRETECTA")] = TextoCampo(Pedidos, "tipo") == QLatin1String("CIF") ? QStringLiteral("1") : QStringLiteral("2");
        c.post();
        return true;
    } catch (const std::exception&) {
        ui::error(u8("Erro ao incluir o cabeçalho do pedido"));
        return false;
    }
}

// Turns the selected invoice into a sale: context, sale window, header, customer check, items,
// expenses, and then the window is run for the user to save. The order matters, as the steps build
// on the shared AuxCtr and AuxPed filled by the ones before.
void TFrmEdInv::BtnCancelar2Click()
{
    if (Pedidos.isEmpty())
        return;
    if (TextoCampo(Pedidos, "venda") == QLatin1String("S")) {
        ui::warning(u8("A venda desta invoice já foi gerada"), u8("Atenção!"));
        return;
    }
    core::ContextoOperacao& ctx = core::contexto();
    ctx.Op = QStringLiteral("Venda");
    ctx.vES = QStringLiteral("S");
    ctx.vTipoCF = QStringLiteral("CL");
    ctx.vNPED = 0;
    // Number and customer are taken now, and the callback below keeps its own copy of the number,
    // so neither depends on where the list cursor stands later.
    const int nped = Pedidos[QStringLiteral("nped")].asInteger();
    const QString cliente = TextoCampo(Pedidos, "cliforn");
    {
        std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
        if (!tela)
            return;
        tela->vDtEmissao = core::principal().fDataHoraServidor->pegaData();
        tela->vCF = cliente;
        // The header is loaded before the customer check, which is skipped if loading fails. If
        // either one fails, the window is not run and control falls through to the cleanup at the
        // end.
        if (Carrega_AuxCtrInv() && tela->SelecionaCli(QStringLiteral("CHECAR"))) {
            DM->AuxPed.emptyDataSet();
            // SomaItemAuxCtr is handed in so that the items can be added to the sale's header as
            // they load. AuxPed was emptied just before, so the sale starts with this invoice's
            // items alone.
            CarregaItensInvoice(DM->connection(), nped, DM->AuxPed, QStringLiteral("I"), false, sales::SomaItemAuxCtr);
            // The freight is the sale's other expenses and joins its invoice total;
            // the accessory expenses are kept apart.
            db::DataSet& c = DM->AuxCtr;
            c.edit();
            c[QStringLiteral("VLFRETE")] = Pedidos[QStringLiteral("vlfrete")].asFloat();
            c[QStringLiteral("VLOUTROS")] = Pedidos[QStringLiteral("vloutros")].asFloat();
            c[QStringLiteral("TOTALOUTROS")] = Pedidos[QStringLiteral("vlfrete")].asFloat();
            // Adds to the TOTALNF already there, so the items must be loaded first. With 1000 in
            // it, freight of 50 and accessory expenses of 30, it becomes 1050; the 30 stays in
            // VLOUTROS.
            c[QStringLiteral("TOTALNF")] = c[QStringLiteral("TOTALNF")].asFloat() + c[QStringLiteral("TOTALOUTROS")].asFloat();
            c[QStringLiteral("OBSNF")] = QStringLiteral("Operação referente a Invoice #") + QString::number(nped);
            c.post();
            // The expenses are shared out after the post, when the header holds the final amounts,
            // and the totals are shown after that.
            sales::RateiaDespesas();
            tela->MostraTotais();
            // The invoice is marked in the sale's own transaction, only when nobody
            // sold it meanwhile: one invoice, one sale.
            tela->seguimentoFaturado = [nped] {
                // vNPED is read when the callback runs, not when it is created; at this point it
                // is still the 0 set above.
                MarcaInvoiceVendida(DM->connection(), nped, core::contexto().vNPED);
            };
            tela->etapaSeguimentoFaturado = QStringLiteral("INVOICE DA VENDA");
            // The save button is looked up by name and may be absent. It is enabled here because
            // the items came from the invoice and were not typed in.
            if (QWidget* gravar = tela->componente(QStringLiteral("BtnGravar")))
                gravar->setEnabled(true);
            tela->executa();
        }
    }
    // Reached after a finished sale and after a failed check alike. The sale window has already
    // been destroyed by the end of the block, so it no longer uses these items.
    DM->AuxPed.emptyDataSet();
    BtnFiltrarClick(false);
    EdtPesquisa->setText(QString::number(ctx.vNPED));
}

void TFrmEdInv::formClose()
{
    TFrmManPageControl::formClose();
    // Resetting the number keeps the last invoice from being taken as the current document by
    // whatever opens next.
    core::contexto().vNPED = 0;
}

} // namespace nvx::invoicing
