/*
 * Turns the name of a fired menu item, ribbon action or button into an operation context and an
 * open screen. One constant table describes the operations, another ties entry names to a handler,
 * a screen and context values. A handler writes its defaults into the shared contexto(), lets the
 * entry override them, and then opens the screen with a preset built from the same entry. That
 * order matters, because the entry's values must win and be in place when the screen opens. The
 * search commands also read the context back afterwards, to learn which operation the user chose.
 */
#include "core/principal/comandosoperacao.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/comandos.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>

namespace nvx::core {

namespace {

// Codes repeat: "Compra", "Compra Simb", "NFP Compra", "Vale/Compra" and "Compra Autor" all carry
// '6'. A code therefore cannot lead back to one operation, and lookups go by name, which must stay
// unique. The last column is a set of group letters, so "CF" puts an order in both C and F. A null
// description means that the operation has none here.
const Operacao kOperacoes[] = {
    {"Exame", '1', "S", "CL", "Exame/Consignação ao Cliente", RegistroOperacao::CTR, "B"},
    {"Venda", '2', "S", "CL", "Venda ao Cliente", RegistroOperacao::CTR, "A"},
    {"Venda Cgr", '2', "S", "CL", nullptr, RegistroOperacao::CTR, "E"},
    {"Pesq", '2', "", "CL", nullptr, RegistroOperacao::CTR, "A"},
    {"Dev.Exame", '3', "E", "CL", "Devolução de Exame", RegistroOperacao::CTR, "E"},
    {"Dev.Venda", '4', "E", "CL", "Devolução de Venda", RegistroOperacao::CTR, "E"},
    {"Consignação", '5', "E", "FF", "Consignação", RegistroOperacao::CTR, "F"},
    {"Compra", '6', "E", "FF", "Compra de Mercadorias", RegistroOperacao::CTR, "F"},
    {"Compra Simb", '6', "E", "FF", "Compra Simbólica de Mercadorias", RegistroOperacao::CTR, "F"},
    {"NFP Compra", '6', "E", "FF", "Nota Fiscal Posterior de Compra", RegistroOperacao::CTR, "F"},
    {"Vale/Compra", '6', "E", "FF", "Vale - Compra de Mercadorias", RegistroOperacao::CTR, "F"},
    {"Compra Autor", '6', "E", "", nullptr, RegistroOperacao::CTR, "F"},
    {"Dev.Consig", '7', "S", "FF", "Devolução de Consignação", RegistroOperacao::CTR, "E"},
    {"Dev.Compra", '8', "S", "FF", "Devolução de Compra", RegistroOperacao::CTR, "E"},
    {"Transf.Saída", '9', "S", "FI", "Transferência entre Filiais - Saída", RegistroOperacao::CTR, "D"},
    {"Rem Depósito", '9', "S", "FI", "Remessa para Depósito", RegistroOperacao::CTR, "D"},
    {"Trf Entrada", 'A', "E", "FI", "Transferência entre Filiais - Entrada", RegistroOperacao::CTR, "D"},
    {"Ret Simb Dep", 'A', "E", "FI", "Retorno Simbólico de Depósito", RegistroOperacao::CTR, "D"},
    {"Ret Depósito", 'A', "E", "FI", "Retorno de Depósito", RegistroOperacao::CTR, "D"},
    {"Entrada", 'B', "E", "", nullptr, RegistroOperacao::CTR, "D"},
    {"Saída", 'C', "S", "", nullptr, RegistroOperacao::CTR, "D"},
    {"Envio Congr", 'E', "S", "CL", "Envio de Produtos a Congresso/Evento", RegistroOperacao::CTR, "D"},
    {"Retorno Cgr", 'F', "E", "CL", "Retorno de Produtos em Congresso/Evento", RegistroOperacao::CTR, "E"},
    {"Venda EF", 'I', "S", "CL", "Venda Entrega Futura", RegistroOperacao::CTR, "A"},
    {"Remessa EF", 'J', "S", "CL", "Remessa Entrega Futura", RegistroOperacao::CTR, "E"},
    {"Doação", 'K', "S", "CL", nullptr, RegistroOperacao::CTR, "D"},
    {"Venda Exame", 'L', "S", "CL", "Venda de Produto em Exame/Consignação", RegistroOperacao::CTR, "E"},
    {"Compra Csg", 'M', "E", "FF", "Acerto/Compra de Consignação", RegistroOperacao::CTR, "E"},
    {"Dev S Csg", 'Q', "S", "FF", "Devolução Simbólica de Consignação", RegistroOperacao::CTR, "E"},
    {"DevSimbCsg", 'T', "E", "CL", nullptr, RegistroOperacao::CTR, "E"},
    {"Complementar", 'U', "E", "FF", nullptr, RegistroOperacao::CTR, ""},
    // Orders (CTRPED): quotes, supplier orders, reservations, branch orders.
    {"Orçamento", 'O', "", "CL", "Orçamento ao Cliente", RegistroOperacao::CTRPED, "C"},
    {"Pedido", 'P', "E", "FF", "Pedido ao Fornecedor", RegistroOperacao::CTRPED, "CF"},
    {"Ped Ac Csg", 'P', "E", "FF", nullptr, RegistroOperacao::CTRPED, "CF"},
    {"Reserva", 'R', "", "CL", "Reserva de Produtos", RegistroOperacao::CTRPED, "C"},
    {"Ped Filial", 'X', "E", "FI", "Pedido a Filial", RegistroOperacao::CTRPED, "C"},
};

// One front-end entry group of an operation command: the names that fire it (menu
// item, ribbon actions, toolbar button and, for a handler that serves one command
// only, the handler's own name), its handler and screen, and the context it writes
// beyond the handler's own defaults (null: not written by this entry). `legenda` is
// the caption by which the screen tells this entry apart from its siblings.
struct Entrada {
    // Separated by single spaces, so a name cannot contain one. A name repeated in a later row
    // would take over the lookup from the earlier row.
    const char* nomes;
    // Receives the name that fired and uses it to find this entry again.
    void (*manipulador)(const QString&);
    const char* tela;
    const char* op = nullptr;
    // "CL" for customers, "FF" for suppliers, "FI" for branches.
    const char* tipoCF = nullptr;
    // "E" for goods coming in, "S" for goods going out.
    const char* es = nullptr;
    // Named only by the two supplier returns, with the digit that kOperacoes gives them: "8" for
    // "Dev.Compra" and "7" for "Dev.Consig".
    const char* vOP = nullptr;
    const char* legenda = nullptr;
};

// Trailing columns left out are null and keep the handler's default. For aDevCp_DevCompra, Pedido
// first writes "CL", order 0 and "S"; the row then sets Op to "Dev.Compra", the party to "FF" and
// vOP to "8", and the direction stays "S".
const Entrada kEntradas[] = {
    // Pedido: "CL", "S" and a new order, then by entry.
    {"BtnVcli MnuVCli aVenda", Pedido, "TFrmPed", "Venda"},
    {"BtnExame MnuExame aExame", Pedido, "TFrmPed", "Exame"},
    {"aReserva", Pedido, "TFrmPed", "Reserva"},
    {"MnuVdExa aVdExame", Pedido, "TFrmPed", "Venda Exame"},
    {"MnuVdEF aEF_Venda", Pedido, "TFrmPed", "Venda EF"},
    {"MnuRemEF aEF_Remessa", Pedido, "TFrmPed", "Remessa EF"},
    {"MnuDCompra aDevCp_DevCompra", Pedido, "TFrmPed", "Dev.Compra", "FF", nullptr, "8"},
    {"MnuDCsg aDevCp_DevConsig", Pedido, "TFrmPed", "Dev.Consig", "FF", nullptr, "7"},
    {"MnuTransfS aFil_Saida", Pedido, "TFrmPed", "Transf.Saída", "FI"},
    {"MnuEnvCgr aEnvioProd", Pedido, "TFrmPed", "Envio Congr"},
    {"MnuRetCgr aRetProdutos", Pedido, "TFrmPed", "Retorno Cgr", nullptr, "E"},
    // EdPed: "CL", then by entry; reservations and quotes leave the direction alone.
    {"BtnReserva MnuCadRes aReserva_Cad", EdPed, "TFrmEdPed", "Reserva"},
    {"BtnOrc MnuOrc aOrcamento", EdPed, "TFrmEdPed", "Orçamento"},
    {"MnuOrcSite aSite_Orc", EdPed, "TFrmEdPed", "Orçamento", nullptr, nullptr, nullptr, "Site - Orçamentos/Pedidos"},
    {"MnuCadPed aPedFF_Pedidos", EdPed, "TFrmEdPed", "Pedido", "FF", "E"},
    {"MnuCadPedFil aPedFil_Pedidos", EdPed, "TFrmEdPed", "Ped Filial", "FI", "E"},
    // MnuCompraClick: "FF", "E" and a new operation, then by entry.
    {"MnuCompra aCompra", MnuCompraClick, "TFrmCabNF", "Compra"},
    {"MnuCsg aConsignacao", MnuCompraClick, "TFrmCabNF", "Consignação"},
    {"MnuCCsg aAcertoConsig", MnuCompraClick, "TFrmCabNF", "Compra Csg"},
    {"MnuDVenda aDev_Venda", MnuCompraClick, "TFrmCabNF", "Dev.Venda", "CL"},
    {"MnuDExame aDev_Exame", MnuCompraClick, "TFrmCabNF", "Dev.Exame", "CL"},
    {"MnuRetSimbCsg aDev_SimbExame", MnuCompraClick, "TFrmCabNF", "DevSimbCsg", "CL"},
    {"MnuRetSimbDep aDepF_RetSimb", MnuCompraClick, "TFrmCabNF", "Ret Simb Dep", "FI"},
    {"MnuRetDep aDepF_Retorno", MnuCompraClick, "TFrmCabNF", "Ret Depósito", "FI"},
    {"MnuTransfE aFil_Entrada", MnuCompraClick, "TFrmCabNF", "Trf Entrada", "FI"},
    {"aImpCgr_XML", MnuCompraClick, "TFrmCabNF", "Trf Entrada", "FI", nullptr, nullptr,
     "Importação de Remessa Congresso"},
    {"MnuEntradaXML aAdm_Ou_EntradaXML", MnuCompraClick, "TFrmCabNF", "Entrada"},
    {"MnuNFeComplementar aAdm_OU_Complementar", MnuCompraClick, "TFrmCabNF", "Complementar"},
    // ESProd: the party kind is chosen on the screen.
    {"MnuEntrLv aAdm_Ou_EntrManual", ESProd, "TFrmCabONF", "Entrada", nullptr, "E"},
    {"MnuSaiLv aAdm_Ou_Saida", ESProd, "TFrmCabONF", "Saída", nullptr, "S"},
    // Transfer import: from the event computer's file or from a branch's order.
    {"MnuImpdCgr aImpCgr_Estoque", MnuImpFilClick, "TFrmImpTrf", "Trf Entrada", "FI", "E", nullptr,
     "Congressos/Eventos"},
    {"MnuImpFil aFil_ImpPed", MnuImpFilClick, "TFrmImpTrf", "Trf Entrada", "FI", "E", nullptr,
     "Transferência entre filiais"},
    // Handlers of one command each.
    {"MnuDoacaoClick MnuDoacao aAdm_Fin_Doacao aAssin_Doacao", MnuDoacaoClick, "TFrmPed", "Doação", "CL", "S"},
    {"MnuRemDepClick MnuRemDep aDepF_Remessa", MnuRemDepClick, "TFrmPed", "Rem Depósito", "FI", "S"},
    {"MnuVendaCredClick MnuVendaCred aVendaCred", MnuVendaCredClick, "TFrmPedCred", "Venda", "CL", "S"},
    {"MnuInvoiceClick MnuInvoice aAdm_Invoices", MnuInvoiceClick, "TFrmEdInv", "Invoice", "CL"},
    {"MnuBxRecSiteClick MnuBxRecSite aSite_Rec", MnuBxRecSiteClick, "TFrmAutSite", "Orçamento", "CL"},
    {"BtnPesqClick BtnPesq MnuPesq aPesquisa", BtnPesqClick, "TFrmPesq", "Pesq", "CL"},
    {"BtnNovosClick BtnNovos MnuNovos aNovidades", BtnNovosClick, "TFrmCNovos", "Pesq"},
    // Write-off: supplier orders or reservations.
    {"MnuBxRes aReserva_Bx", MnuBxPedClick, "TFrmBxPed", nullptr, "CL"},
    {"MnuBxPed aPedFF_BxCanc", MnuBxPedClick, "TFrmBxPed", nullptr, "FF"},
};

// The index is built on the first call and maps each single name to its row. The pointers stay
// valid for the whole run because the table is static and constant; an unknown name gives null.
const Entrada* entrada(const QString& nome)
{
    static const QHash<QString, const Entrada*> porNome = [] {
        QHash<QString, const Entrada*> h;
        for (const Entrada& e : kEntradas) {
            for (const QString& n : u8(e.nomes).split(QLatin1Char(' ')))
                h.insert(n, &e);
        }
        return h;
    }();
    return porNome.value(nome);
}

// Writes the context that the entry names.
void aplica(const Entrada* e)
{
    // A name outside the table leaves the context as the handler's defaults made it.
    if (!e)
        return;
    if (e->op)
        contexto().Op = u8(e->op);
    if (e->tipoCF)
        contexto().vTipoCF = u8(e->tipoCF);
    if (e->es)
        contexto().vES = u8(e->es);
    if (e->vOP)
        contexto().vOP = u8(e->vOP);
}

// Uses the workstation's date only when no server clock has been set up.
QDate dataServidor()
{
    Principal& p = principal();
    return p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate();
}

// Drops every item of the operation just finished, leaving the buffer open and empty.
void esvaziaAuxPed()
{
    // Only an open buffer is created again; one that is closed, or a missing data module, is left
    // alone.
    if (DM && DM->AuxPed.active())
        DM->AuxPed.createDataSet();
}

// ---------------------------------------------------------------------------------
// Presets by screen.

void ajusta(PresetTela& p, const char* componente, const char* propriedade, const QVariant& valor)
{
    // Settings are only collected here, in the order of the calls; nothing touches a screen until
    // the preset is opened.
    p.ajustes.push_back({u8(componente), u8(propriedade), valor});
}

void mostra(PresetTela& p, std::initializer_list<const char*> componentes, bool visivel)
{
    for (const char* c : componentes)
        ajusta(p, c, "Visible", visivel);
}

void processo(PresetTela& p, const char* texto, bool vermelho = false)
{
    // The colour is added only on request, so other operations keep the one the screen already
    // has.
    ajusta(p, "LblProcesso", "Caption", u8(texto));
    if (vermelho)
        ajusta(p, "LblProcesso", "Font.Color", QColor(Qt::red));
}

// One branch of the chain applies, chosen by the operation, and two separate tests after it add
// what several operations share. "Ret Simb Dep" thus gets its invoice labels from its own branch
// and the locked deposit branch from the first of those tests. An operation without a branch keeps
// the screen as designed.
void presetCabNF(PresetTela& p, const QString& op, const char* legenda, const QDate& data)
{
    if (op == QLatin1String("Compra")) {
        processo(p, "Compra de Mercadorias");
        mostra(p, {"PedDevSimb", "LblPedDev"}, true);
        ajusta(p, "LblPedDev", "Caption", QStringLiteral("Baixar utilizando nosso pedido de compra:"));
        ajusta(p, "PedDevSimb", "Hint", QStringLiteral("Digite o número do Pedido de Compra"));
    } else if (op == QLatin1String("Compra Csg")) {
        processo(p, "Acerto/Compra de Consignação", true);
        mostra(p, {"LbLNFDevSimb", "NFDevSimb", "LblNFDev", "LblPedDev", "PedDevSimb", "BxDevSimbPendentes"}, true);
    } else if (op == u8("Consignação")) {
        processo(p, "Consignação");
    } else if (op == QLatin1String("Dev.Venda") || op == QLatin1String("Dev.Exame")) {
        // Sale and exam returns use the same controls; only the wording depends on this flag.
        const bool venda = op == QLatin1String("Dev.Venda");
        processo(p, venda ? "Devolução de Venda" : "Devolução de Exame");
        ajusta(p, "LbLNFDevSimb", "Caption",
               venda ? u8("Número da Nota Fiscal de Venda:") : u8("Número da Nota Fiscal de Exame:"));
        ajusta(p, "NFDevSimb", "Hint",
               venda ? u8("Digite o número da Nota Fiscal de Venda") : u8("Digite o número da Nota Fiscal de Exame"));
        mostra(p, {"LbLNFDevSimb", "NFDevSimb", "LblNFDev"}, true);
    } else if (op == QLatin1String("DevSimbCsg")) {
        processo(p, "Devolução Simbólica de Exame/Consignação", true);
        ajusta(p, "LbLNFDevSimb", "Caption", QStringLiteral("Exame a ser baixado:"));
        ajusta(p, "NFDevSimb", "Hint", u8("Digite o número da Nota Fiscal de Exame"));
        mostra(p, {"LbLNFDevSimb", "NFDevSimb", "LblNFDev", "LblPedDev", "PedDevSimb"}, false);
    } else if (op == QLatin1String("Complementar")) {
        processo(p, "NFe Complementar de Valor", true);
        ajusta(p, "LbLNFDevSimb", "Caption", QStringLiteral("Nota fiscal original:"));
        mostra(p, {"LbLNFDevSimb", "NFDevSimb", "LblNFDev", "LblPedDev", "PedDevSimb"}, true);
    } else if (op == u8("Ret Depósito")) {
        processo(p, "Retorno de Depósito");
    } else if (op == QLatin1String("Ret Simb Dep")) {
        processo(p, "Ret Simbólico Depósito");
        ajusta(p, "LbLNFDevSimb", "Caption", u8("Número da Nota Fiscal de Saída:"));
        ajusta(p, "NFDevSimb", "Hint", u8("Digite o número da Nota Fiscal de Saída"));
        mostra(p, {"LbLNFDevSimb", "NFDevSimb", "LblNFDev", "LblPedDev", "PedDevSimb"}, true);
    } else if (op == QLatin1String("Entrada")) {
        processo(p, "Entrada de Produtos via XML");
        // With the XML entry the key, type, number and series cannot be typed, and their labels
        // are disabled with them.
        for (const char* c : {"ChaveNFe", "LblChaveNfe", "TpNF", "LblTpNF", "NumNF", "LblNF", "Serie", "LblSerie"})
            ajusta(p, c, "Enabled", false);
        mostra(p, {"TpUtilizacao"}, true);
    } else if (op == QLatin1String("Trf Entrada")) {
        // aFil_Entrada and aImpCgr_XML share this operation; the legend of the second one replaces
        // the usual title.
        processo(p, legenda ? legenda : "Transferência entre Filiais - Entrada");
        ajusta(p, "Lbltit", "Caption", QStringLiteral("Filial"));
    }

    // The deposit's returns come from the deposit branch and from no other.
    if (op == u8("Ret Depósito") || op == QLatin1String("Ret Simb Dep")) {
        ajusta(p, "Lbltit", "Caption", QStringLiteral("Filial"));
        ajusta(p, "BtnForn", "Hint", QStringLiteral("Selecione a Filial"));
        ajusta(p, "DBForn", "Hint", u8("Digite o código da Filial"));
        ajusta(p, "DBForn", "Text", QStringLiteral("DP"));
        ajusta(p, "DBForn", "Enabled", false);
        ajusta(p, "BtnForn", "Enabled", false);
    }
    // Customer returns: the customer and how far back the returned sales may go.
    if (op.startsWith(QLatin1String("Dev"))) {
        // The prefix catches "Dev.Venda", "Dev.Exame" and "DevSimbCsg". The supplier returns
        // "Dev.Compra" and "Dev.Consig" begin the same way but open TFrmPed, so they do not come
        // here.
        ajusta(p, "Lbltit", "Caption", QStringLiteral("Cliente"));
        ajusta(p, "BtnForn", "Caption", QStringLiteral("&C"));
        ajusta(p, "BtnForn", "Hint", QStringLiteral("Selecione o Cliente"));
        ajusta(p, "DBForn", "Hint", u8("Digite o código do Cliente"));
        mostra(p, {"lblDtLimite", "DtLimite"}, true);
        // Counted back from the date passed in, which the handlers take from the server clock when
        // there is one.
        ajusta(p, "DtLimite", "Date", data.addDays(-90));
    }
}

void presetCabONF(PresetTela& p, const QString& op)
{
    // Set for both directions; after it, only "Saída" locks the document type and anything else is
    // titled as a manual entry.
    ajusta(p, "Serie", "Text", principal().vSNFisc);
    if (op == u8("Saída")) {
        processo(p, "Saída de Produtos");
        ajusta(p, "TpNF", "Enabled", false);
    } else {
        processo(p, "Entrada Manual");
    }
}

// Has three outcomes. The events entry gets its caption and loses the type choice; the branch
// entry on a shared database is also switched to reading by order or invoice; the branch entry
// without one gets no settings at all. The entries are told apart by the text of the legend, so
// the wording here and in kEntradas must change together.
void presetImpTrf(PresetTela& p, const char* legenda)
{
    // The event computer has a database of its own: from the events menu the transfer
    // always comes from the file, whatever the installation.
    const bool evento = u8(legenda) != u8("Transferência entre filiais");
    if (!evento && !BancoCompartilhado())
        return; // a file: products sent or a branch order, as chosen on the screen
    ajusta(p, "", "Caption", u8(legenda));
    mostra(p, {"RBTipo"}, false);
    if (evento)
        return;
    // Branches on one database: the transfer out is read by its order number or invoice.
    ajusta(p, "", "BancoCompartilhado", true);
    // The file name box is reused for the order number, hence the new label, the smaller width and
    // the hidden file button.
    ajusta(p, "LblNomeArq", "Caption", QStringLiteral("Pedido"));
    ajusta(p, "NomeArq", "Width", 80);
    mostra(p, {"EdtNF", "LblNF"}, true);
    mostra(p, {"BtnSelArq"}, false);
}

// Chooses by screen first and by operation second, since one operation can open different screens:
// "Entrada" leads to TFrmCabNF from the XML entry and to TFrmCabONF from the manual one. Screens
// not tested here, such as TFrmBxPed, open without settings, and so does TFrmPed except for
// donations and deposit remittances.
PresetTela preset(const Entrada& e, const QDate& data)
{
    PresetTela p{u8(e.tela), {}};
    // The write-off entries name no operation, so the pointer may be null.
    const QString op = e.op ? u8(e.op) : QString();
    if (p.tela == QLatin1String("TFrmCabNF")) {
        presetCabNF(p, op, e.legenda, data);
    } else if (p.tela == QLatin1String("TFrmCabONF")) {
        presetCabONF(p, op);
    } else if (p.tela == QLatin1String("TFrmImpTrf")) {
        presetImpTrf(p, e.legenda);
    } else if (p.tela == QLatin1String("TFrmEdPed")) {
        // Of the entries for this screen only the site's quotes carry a legend; the rest keep the
        // screen's own title.
        if (e.legenda)
            ajusta(p, "", "Caption", u8(e.legenda));
    } else if (p.tela == QLatin1String("TFrmPesq")) {
        ajusta(p, "", "PesqDir", 1);
    } else if (p.tela == QLatin1String("TFrmPed") && op == u8("Doação")) {
        ajusta(p, "", "vCFOP", QStringLiteral("5910"));
        ajusta(p, "", "vNatOP", u8("DOAÇÃO"));
        ajusta(p, "", "Caption", u8("Doação"));
    } else if (p.tela == QLatin1String("TFrmPed") && op == u8("Rem Depósito")) {
        ajusta(p, "", "vDtEmissao", data);
        ajusta(p, "", "vCFOP", QStringLiteral("5905"));
        ajusta(p, "", "vNatOP", QStringLiteral("REMESSA PARA ARMAZENAGEM"));
        // The counterpart of a remittance is the deposit branch, written into the
        // header buffer once the screen has created it.
        ajusta(p, "AuxCtr", "CLIFORN", QStringLiteral("DP"));
    }
    return p;
}

// Opens the first screen of the entry that fired.
void abreTelaDe(const QString& remetente)
{
    abreTela(presetTela(remetente, dataServidor()), remetente);
}

} // namespace

// ---------------------------------------------------------------------------------

bool Operacao::grupo(char g) const
{
    // Looks for the letter in the row's set: with "CF", 'F' is found on the second step, while 'A'
    // runs to the end and gives false.
    for (const char* c = grupos; *c; ++c) {
        if (*c == g)
            return true;
    }
    return false;
}

// Views the static table itself, without a copy, so the span stays valid for the whole run.
std::span<const Operacao> operacoes()
{
    return kOperacoes;
}

// Gives null for a name without a row, so callers must test the result. "Invoice" is such a case:
// an entry writes it as Op, yet it has no row in kOperacoes. The index is built once, on the first
// call.
const Operacao* operacao(const QString& nome)
{
    static const QHash<QString, const Operacao*> porNome = [] {
        QHash<QString, const Operacao*> h;
        for (const Operacao& o : kOperacoes)
            h.insert(u8(o.nome), &o);
        return h;
    }();
    return porNome.value(nome);
}

// "Compra" gives "6"; a name without a row gives an empty string instead of failing.
QString codigoOperacao(const QString& nome)
{
    const Operacao* o = operacao(nome);
    return o ? QString(QLatin1Char(o->codigo)) : QString();
}

// Only "1", with or without outer spaces, switches it on; a missing setting or a word such as
// "true" counts as off.
bool BancoCompartilhado()
{
    return installSettings().value(QStringLiteral("Filiais/BancoCompartilhado")).trimmed() == QLatin1String("1");
}

// A setting of its own, not the opposite of the one above: both can be off at once.
bool BancosSeparados()
{
    return installSettings().value(QStringLiteral("Filiais/BancosSeparados")).trimmed() == QLatin1String("1");
}

// Follows the same path as the handlers but neither writes the context nor opens anything. An
// unknown command gives an empty preset.
PresetTela presetTela(const QString& comando, const QDate& dataServidor)
{
    const Entrada* e = entrada(comando);
    return e ? preset(*e, dataServidor) : PresetTela{};
}

// ---------------------------------------------------------------------------------

void Pedido(const QString& remetente)
{
    // The defaults come before aplica so that the entry can replace them: aFil_Saida turns "CL"
    // into "FI" and keeps "S", while aRetProdutos keeps "CL" and turns "S" into "E".
    contexto().vTipoCF = QStringLiteral("CL");
    contexto().vNPED = 0;
    contexto().vES = QStringLiteral("S");
    aplica(entrada(remetente));
    abreTelaDe(remetente);
    // Runs once the screen has returned, so the items of this operation do not turn up in the next
    // one.
    esvaziaAuxPed();
}

void EdPed(const QString& remetente)
{
    // Only the party has a default here. The order number is not reset, unlike in Pedido, and the
    // direction changes only if the entry names one.
    contexto().vTipoCF = QStringLiteral("CL");
    aplica(entrada(remetente));
    abreTelaDe(remetente);
}

void MnuCompraClick(const QString& remetente)
{
    // Declared outside the block so that it outlives the wait: espera ends with the block, before
    // the screen opens and the user starts working.
    PresetTela tela;
    {
        Ampulheta espera;
        contexto().vTipoCF = QStringLiteral("FF");
        contexto().vES = QStringLiteral("E");
        contexto().vNPED = 0;
        aplica(entrada(remetente));
        tela = presetTela(remetente, dataServidor());
    }
    abreTela(tela, remetente);
}

void ESProd(const QString& remetente)
{
    // No default for party or direction: the two entries name the direction, and vTipoCF keeps its
    // earlier value until the screen changes it.
    contexto().vNPED = 0;
    aplica(entrada(remetente));
    abreTelaDe(remetente);
    esvaziaAuxPed();
}

void MnuImpFilClick(const QString& remetente)
{
    // No defaults are needed because both entries name the operation, "FI" and "E"; a new entry
    // for this handler has to do the same.
    aplica(entrada(remetente));
    abreTelaDe(remetente);
}

void MnuDoacaoClick(const QString& remetente)
{
    // Party and direction come from the table row, so "CL" and "S" must stay there.
    contexto().vNPED = 0;
    aplica(entrada(remetente));
    abreTelaDe(remetente);
}

void MnuRemDepClick(const QString& remetente)
{
    PresetTela tela;
    {
        // As in MnuCompraClick, the wait covers the context and the preset and is over before the
        // screen opens.
        Ampulheta espera;
        contexto().vNPED = 0;
        aplica(entrada(remetente));
        tela = presetTela(remetente, dataServidor());
    }
    abreTela(tela, remetente);
}

void MnuVendaCredClick(const QString& remetente)
{
    aplica(entrada(remetente));
    abreTelaDe(remetente);
}

void MnuInvoiceClick(const QString& remetente)
{
    aplica(entrada(remetente));
    abreTelaDe(remetente);
}

void MnuBxRecSiteClick(const QString& remetente)
{
    aplica(entrada(remetente));
    abreTelaDe(remetente);
}

void MnuBxPedClick(const QString& remetente)
{
    // These entries carry no operation, so Op keeps whatever was there before. Only the party
    // changes: "CL" for reservations, "FF" for supplier orders.
    aplica(entrada(remetente));
    abreTelaDe(remetente);
}

void BtnPesqClick(const QString& remetente)
{
    if (DM) {
        // Items and header both start empty, so that what the search collects is not mixed with an
        // earlier operation.
        DM->AuxPed.createDataSet();
        DM->AuxCtr.createDataSet();
    }
    // The entry sets Op to "Pesq", which then serves as a marker: any other value after a screen
    // closes means that the user chose an operation there.
    aplica(entrada(remetente));
    contexto().vNPED = 0;
    abreTelaDe(remetente);

    // Several products found: the results list, where the user may mark products and
    // choose what to do with them.
    if (contexto().Op == QLatin1String("Pesq") && DM && DM->LvEst.active())
        abreTela({QStringLiteral("TFrmCons"), {{QString(), QStringLiteral("PesqDir"), 1}}}, remetente);

    // Tested after the results list as well, since the choice may have been made in either screen.
    // If Op is still "Pesq", nothing more opens.
    if (contexto().Op != QLatin1String("Pesq")) {
        contexto().vTipoCF = QStringLiteral("CL");
        // Reservations and quotes go to the order editor, which is asked to start a new record;
        // another choice, such as "Venda", goes to TFrmPed.
        if (contexto().Op == QLatin1String("Reserva") || contexto().Op == u8("Orçamento"))
            abreTela({QStringLiteral("TFrmEdPed"), {{QString(), QStringLiteral("Incluir()"), true}}}, remetente);
        else
            abreTela({QStringLiteral("TFrmPed"), {}}, remetente);
    }

    if (DM) {
        // An open LvEst is what brings up the results list, so leaving it open could show old
        // results after the next search.
        DM->LvEst.close();
        DM->AuxPed.createDataSet();
    }
}

void BtnNovosClick(const QString& remetente)
{
    if (DM)
        DM->AuxPed.createDataSet();
    // This entry names no party, so vTipoCF keeps its earlier value until an operation has been
    // chosen.
    aplica(entrada(remetente));
    contexto().vNPED = 0;
    abreTelaDe(remetente);
    // Same marker as in BtnPesqClick, but without the order editor: whatever operation was chosen
    // opens TFrmPed.
    if (contexto().Op != QLatin1String("Pesq")) {
        contexto().vTipoCF = QStringLiteral("CL");
        abreTela({QStringLiteral("TFrmPed"), {}}, remetente);
    }
    if (DM)
        DM->AuxPed.createDataSet();
}

QStringList nomesComandosOperacao()
{
    // Names come in table order, with the several names of one entry side by side.
    QStringList nomes;
    for (const Entrada& e : kEntradas)
        nomes += u8(e.nomes).split(QLatin1Char(' '));
    return nomes;
}

void registraComandosOperacao()
{
    for (const Entrada& e : kEntradas) {
        // The lambda holds its own copies of the handler and the name, as it runs long after the
        // loop has ended. The name it passes on is the one registered, which is how entries
        // sharing a handler are told apart.
        for (const QString& nome : u8(e.nomes).split(QLatin1Char(' ')))
            registraComando(nome, [f = e.manipulador, nome] { f(nome); });
    }
}

} // namespace nvx::core
