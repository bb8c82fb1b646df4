/*
 * Builds the main window's three ways to fire a command, a classic menu, speed buttons and a
 * ribbon, from tables, and decides which entries the current user may see and run. The constructor
 * creates the three surfaces hidden; constroi must follow it, choosing one by the workstation's
 * settings and applying the rules through Permite. A fired entry goes through dispara, which notes
 * its name as the sender and runs the command, and PermiteComando checks the rules again from an
 * index of the tables. Refused ribbon entries are destroyed, while menu items and buttons are
 * hidden and disabled.
 */
#include "core/principal/menuprincipal.h"

#include "core/admin/direitos.h"
#include "core/principal/comandos.h"
#include "core/principal/comandostelas.h"
#include "core/principal/tfrmsenha.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/ui/ribbon.h"

#include <QAction>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <vector>

namespace nvx::core {

namespace {

// A row of the classic menu. criaMenu reads the table in one pass and looks the parent up by name,
// so the row of a sub-menu must come before the rows naming it in pai. Separators and rows with a
// command are added straight to that parent, so they need one; a row with neither parent nor
// command becomes a menu of the bar.
struct EntradaMenu {
    const char* nome;    // objectName of the item (and of the sub-menu it opens)
    const char* pai;     // the menu that holds it; null for the menus of the bar
    const char* titulo;
    const char* regra;   // see MenuPrincipal::Permite; null governs nothing
    const char* comando; // the handler; null for a sub-menu
};

// A speed button of the panel. The '&' of titulo gives the Alt shortcut while captions are shown,
// and dica serves both as tool tip and as status tip. The row holds no position: MenuAntigo works
// the place out from the table order and from which buttons the user may see.
struct BotaoBarra {
    const char* nome;
    const char* titulo;
    const char* dica;
    const char* regra;
    const char* comando;
    QStyle::StandardPixmap glifo;
};

// A ribbon entry, defined once and placed by name from the bars, the application menu or the quick
// entries. One entry can sit in several groups: aHistProduto is named by bars 3, 6, 15 and 21 and
// is the same QAction in the four, so destroying it takes it from each of them.
struct AcaoRibbon {
    const char* nome;
    const char* titulo;
    const char* regra;
    const char* comando;
};

// A tab of the ribbon. Places of barras left out of the initializer become 0, and MenuNovo walks
// the four places and skips the zeros. That is why RConsRel can fill them with {21, 22, 23, 24}
// and needs no closing 0; a page governed by five bars would need a longer array.
struct PaginaRibbon {
    const char* nome;
    const char* titulo;
    // The bars whose being all empty removes the page; otherwise each group of the
    // page left empty is removed.
    int barras[4]; // ended by 0
};

// A group of a page. indice is the key that PaginaRibbon::barras refers to, not a position: bar 12
// stands before 11, and 24 down to 21, because the table order is the order of the groups. In
// entradas a list must follow its drop-down's name with no space before the bracket, and brackets
// cannot nest, since barras() ends a list at the first ']'.
struct BarraRibbon {
    int indice;
    const char* pagina;
    const char* grupo;
    const char* titulo;
    const char* entradas;
};

// The speed buttons of the toolbar, in the order they are laid out: each one shown
// takes the next place from the left.
const BotaoBarra BotoesBarra[] = {
    {"BtnPesq", "&Pesquisa", "Pesquisa de Livros e Produtos", "PESQ", "BtnPesqClick",
     QStyle::SP_FileDialogContentsView},
    {"BtnVcli", "&Venda", "Venda", "VCLI", "Pedido", QStyle::SP_DialogApplyButton},
    {"BtnReserva", "&Reserva", "Reserva", "RESERVA", "EdPed", QStyle::SP_FileDialogDetailedView},
    {"BtnOrc", "&Orçamento", "Orçamento", "ORC", "EdPed", QStyle::SP_FileDialogListView},
    {"BtnExame", "&Exame", "Exame/Demonstração", "EXAME", "Pedido", QStyle::SP_FileDialogInfoView},
    {"BtnCadCli", "&Clientes", "Cadastro de Clientes", "CADCLI|VENDCRED", "CadCF", QStyle::SP_DirHomeIcon},
    {"BtnCadLv", "&Livros", "Cadastro de Livros e Produtos", "CADLIV", "BtnCadLvClick", QStyle::SP_FileIcon},
    {"BtnFichaLv", "H&ist Prod", "Histórico de Produto", "FICHALV", "BtnFichaLvClick",
     QStyle::SP_MessageBoxInformation},
    {"BtnFichaCli", "&Hist Cliente", "Histórico de cliente", "FICHACLI", "BtnFichaCliClick",
     QStyle::SP_FileDialogStart},
    {"BtnNovos", "&Novidades", "Novidades/Atualizações da base de dados", "NOVOS", "BtnNovosClick",
     QStyle::SP_FileDialogNewFolder},
    {"BtnListlv", "Lis&tagem", "Listagem de Produtos", "LISTLV", "MnuListLvClick", QStyle::SP_FileDialogToParent},
    {"BtnSenha", "&Usuário", "Controle de Usuário", nullptr, "BtnSenhaClick", QStyle::SP_BrowserReload},
    {"BtnSair", "&Sair", "Saída do Sistema", nullptr, "BtnSairClick", QStyle::SP_DialogCloseButton},
};

// The pages of the ribbon, in tab order.
const PaginaRibbon PaginasRibbon[] = {
    {"RCrediario", "Crediário", {7, 8}},
    {"RVendas", "Vendas", {1}},
    {"RCompras", "Compras", {4}},
    {"RCongressos", "Congr/Eventos", {10, 11}},
    {"RFiliais", "Filiais", {13, 14}},
    {"RSite", "Site", {16}},
    {"RAdmFin", "Adm/Financeiro", {19}},
    {"RCadastros", "Cadastros", {20}},
    {"RConsRel", "Cons/Relatórios", {21, 22, 23, 24}},
    {"RUtil", "Utilitários", {25}},
    {"RAssinaturas", "Assinaturas", {26, 27, 28}},
};

// The application menu "Configurações": its entries, then the quick entries.
const char* const MenuAplicacao[] = {"a_TrocaUsuario", "a_AtCadLv", "a_AtVersao", "a_HistVersao", "a_Sobre", "a_Sair"};
// The names are looked up among AcoesRibbon when the ribbon is built, so they must match a row
// there. The four rows carry rights of their own (PARAM, PARAM_MAQUINA, PERFIL, NSENHA), so
// MenuNovo can take them away one by one. aUtil_Senhas is named by no bar, which makes this its
// place on the ribbon.
const char* const EntradasRapidas[] = {"a_PrmEmpresa", "a_PrmMaquina", "a_EmailUs", "aUtil_Senhas"};

// The classic menu, in the order of the design. A row without a command opens a
// sub-menu (the rows naming it as parent follow); "-" is a separator; a row without
// a rule keeps the design and shows whenever its menu shows.
const EntradaMenu MenuClassico[] = {
    {"Vendas", nullptr, "&Vendas", "VENDAS", nullptr},
    {"MnuPesq", "Vendas", "&Pesquisa", "PESQ", "BtnPesqClick"},
    {"MnuVCli", "Vendas", "&Venda", "VCLI", "Pedido"},
    {"MnuOrc", "Vendas", "&Orçamentos", "ORC", "EdPed"},
    {"MnuExame", "Vendas", "&Exame/Consignação", "EXAME", "Pedido"},
    {"MnuVdExa", "Vendas", "Venda Exame/&Consignação", "VDEXA", "Pedido"},
    {"MnuReserva", "Vendas", "&Reservas", "RESERVA", nullptr},
    {"MnuCadRes", "MnuReserva", "&Cadastro de Reservas", nullptr, "EdPed"},
    {"MnuAtRes", "MnuReserva", "&Atendimento Reservas", nullptr, "MnuAtResClick"},
    {"MnuBxRes", "MnuReserva", "&Baixa/Cancelamento", nullptr, "MnuBxPedClick"},
    {"-", "Vendas", nullptr, nullptr, nullptr},
    {"MnuDVenda", "Vendas", "&Devolução Venda", "DVENDA", "MnuCompraClick"},
    {"MnuDExame", "Vendas", "Devolução E&xame", "DEXAME", "MnuCompraClick"},
    {"MnuRetSimbCsg", "Vendas", "Dev &Simbólica de Exame/Consignação", "RETSIMBCSG", "MnuCompraClick"},
    {"MnuTroca", "Vendas", "De&volução Consumidor/Troca", "TROCAPROD", "MnuTrocaClick"},
    {"-", "Vendas", nullptr, nullptr, nullptr},
    {"MnuEF", "Vendas", "Entrega &Futura", "VDEF", nullptr},
    {"MnuVdEF", "MnuEF", "Venda", nullptr, "Pedido"},
    {"MnuRemEF", "MnuEF", "&Remessa", nullptr, "Pedido"},
    {"MnuListaEF", "MnuEF", "&Listagem", nullptr, "MnuListaEFClick"},
    {"MnuBxEF", "MnuEF", "&Baixa", nullptr, "MnuBxEFClick"},
    {"MnuTrocaEF", "MnuEF", "&Troca de ítem", nullptr, "MnuTrocaEFClick"},
    {"MnuExped", "Vendas", "E&xpedição", "EXPED", nullptr},
    {"MnuApanha2", "MnuExped", "&Itens a Separar (&Apanha)", "!@codigo1106", "MnuApanha2Click"},
    {"MnuApanha", "MnuExped", "&Itens a Separar por Cliente", "@codigo1106", "MnuApanhaClick"},
    {"MnuSepProd", "MnuExped", "&Separação por Produtos", nullptr, "MnuSepProdClick"},
    {"MnuSepPed", "MnuExped", "Separação por &Pedido", nullptr, "MnuSepPedClick"},
    {"MnuConfPed", "MnuExped", "Con&ferência de Pedido", "@fatconf", "MnuConfPedClick"},
    {"MnuAtPed", "MnuExped", "A&tendimento de Pedidos", nullptr, "MnuAtPedClick"},
    {"MnuAtPedRec", "MnuExped", "Ped &Clientes x Recebimento", nullptr, "MnuAtPedRecClick"},
    {"MnuEtiqExped", "MnuExped", "&Etiquetas/Planilha", nullptr, "MnuEtiqExpedClick"},
    {"MnuAudSep", "MnuExped", "A&uditoria de Produtos Separados", nullptr, "MnuAudSepClick"},
    {"MnuRecLocal", "MnuExped", "&Recebimento por Localização", nullptr, "MnuRecLocalClick"},
    {"MnuApostilas", "MnuExped", "E&ntrega de Apostilas", nullptr, "MnuApostilasClick"},
    {"MnuEtiqCorreios", "MnuExped", "Etiquetas Correios", nullptr, "MnuEtiqCorreiosClick"},
    {"MnuLista", "Vendas", "&Listas", "LISTA", "MnuListaClick"},
    {"Compras", nullptr, "&Compras", "COMPRAS", nullptr},
    {"MnuCompra", "Compras", "&Compra", "COMPRA", "MnuCompraClick"},
    {"MnuCsg", "Compras", "C&onsignação", "CSG", "MnuCompraClick"},
    {"MnuCCsg", "Compras", "Acerto/Co&mpra de Consignação", "CCSG", "MnuCompraClick"},
    {"-", "Compras", nullptr, nullptr, nullptr},
    {"MnuDCompra", "Compras", "&Devolução de Compra", "DCOMPRA", "Pedido"},
    {"MnuDCsg", "Compras", "De&volução de Consignação", "DCSG", "Pedido"},
    {"MnuAltDevFF", "Compras", "Alteração Pedido Devolução", nullptr, "MnuAltDevFFClick"},
    {"-", "Compras", nullptr, nullptr, nullptr},
    {"MnuPedFF", "Compras", "&Pedidos Fornecedor", "PEDFF", nullptr},
    {"MnuItPend", "MnuPedFF", "&Itens sem pedido", nullptr, "MnuItPendClick"},
    {"MnuCadPed", "MnuPedFF", "&Pedidos ao Fornecedor", nullptr, "EdPed"},
    {"MnuBxPed", "MnuPedFF", "&Baixa/Cancelamento", nullptr, "MnuBxPedClick"},
    {"MnuRepCsg", "MnuPedFF", "Ped &Acerto de Consignação/Dev. Simbólica", nullptr, "MnuRepCsgClick"},
    {"MnuRepEst", "MnuPedFF", "&Reposição de Estoque", nullptr, "MnuRepEstClick"},
    {"MnuPendFF", "MnuPedFF", "Pendências &Fornecedor", nullptr, "MnuPendFFClick"},
    {"MnuPendEd", "MnuPedFF", "Rel Pendências por E&ditora", nullptr, "MnuPendEdClick"},
    {"MnuPendEscola", "MnuPedFF", "Rel Pendências por &Escola", nullptr, "MnuPendEscolaClick"},
    {"MnuEtiq", "Compras", "E&tiquetas", "ETIQ", nullptr},
    {"MenuEtiqE", "MnuEtiq", "&Entrada de Produtos", nullptr, "MnuEtiqClick"},
    {"MnuEtiqAv", "MnuEtiq", "Etiquetas &Matr/DeskJet", nullptr, "MnuEtiqAvClick"},
    {"MnuEtiqCB", "MnuEtiq", "Etiquetas &Térmicas", nullptr, "MnuEtiqCBClick"},
    {"MnuLocLv", "Compras", "&Localização/Peso de Produto", "LOCLV", "MnuLocLvClick"},
    {"MnuCrediario", nullptr, "Cre&diário", "CREDIARIO", nullptr},
    {"MnuVendaCred", "MnuCrediario", "&Venda", "VENDCRED", "MnuVendaCredClick"},
    {"MnuCadClientesCred", "MnuCrediario", "&Cadastro de Clientes", "VENDCRED", "MnuCadClientesCredClick"},
    {"-", "MnuCrediario", nullptr, nullptr, nullptr},
    {"MnuRemBolCred", "MnuCrediario", "Remessa de &Boletos", "REMBOLCRED", nullptr},
    {"MnuRemBol", "MnuRemBolCred", "&Parcelas", nullptr, "MnuRemBolClick"},
    {"MnuRemBolCli", "MnuRemBolCred", "&Geral", nullptr, "MnuBolClick"},
    {"MnuCarne", "MnuRemBolCred", "&Carnês", nullptr, "MnuBolClick"},
    {"MnuRemBolAv", "MnuRemBolCred", "&Avulsos", nullptr, "MnuRemBolAvClick"},
    {"MnuCancBol", "MnuRemBolCred", "&Cancelamento", nullptr, "MnuCancBolClick"},
    {"MnuRetBolCred", "MnuCrediario", "Retorno B&oletos", "RETBOLCRED", "MnuRetBolCredClick"},
    {"MnuRemCobCred", "MnuCrediario", "Remessa de Co&brança", "REMCOBCRED", nullptr},
    {"MnuRemCobr", "MnuRemCobCred", "&Remessa", nullptr, "MnuRemCobrClick"},
    {"MnuBxCobr", "MnuRemCobCred", "&Baixa/Pagos", nullptr, "MnuBxCobrClick"},
    {"MnuPlanCobr", "MnuRemCobCred", "&Planilha", nullptr, "MnuPlanCobrClick"},
    {"MnuRetCobCred", "MnuCrediario", "Re&torno de Cobrança", "RETCOBCRED", "MnuRetCobCredClick"},
    {"-", "MnuCrediario", nullptr, nullptr, nullptr},
    {"MnuComissVendCred", "MnuCrediario", "Comissão &Vendedor", "RELCOMISSCRED", nullptr},
    {"Comissoporvendedor1", "MnuComissVendCred", "&Comissão por vendedor", nullptr, "Comissoporvendedor1Click"},
    {"ResumodeComisso1", "MnuComissVendCred", "&Resumo de Comissão", nullptr, "ResumodeComisso1Click"},
    {"Relatrioporvendedor1", "MnuComissVendCred", "Relatório de &vendas", nullptr, "Relatrioporvendedor1Click"},
    {"MnuResVendCred", "MnuComissVendCred", "R&esumo de Vendas", nullptr, "MnuResVendCredClick"},
    {"MnuRelEscCred", "MnuCrediario", "Relatório por &Escola ", "RELESCCRED", "MnuRelEscCredClick"},
    {"MnuMalaCred", "MnuCrediario", "Mala &Direta - Em dia", "MALACRED", "MnuMalaDirClick"},
    {"MnuDoacaoCred", "MnuCrediario", "&Doação por Vendedor", "DOACAOCRED", "MnuDoacaoCredClick"},
    {"-", "MnuCrediario", nullptr, nullptr, nullptr},
    {"MnuCobranca", "MnuCrediario", "C&obrança", "COBRANCA", nullptr},
    {"MnuCadAtCbr", "MnuCobranca", "Cadastro de Atendentes", nullptr, "MnuCadAtCbrClick"},
    {"MnuCobrVinculacao", "MnuCobranca", "Vinculação de Cobrança", nullptr, "MnuCobrVinculacaoClick"},
    {"MnuCobrAtd", "MnuCobranca", "Cobrança por Atendente", nullptr, "MnuCobrAtdClick"},
    {"MnuCobrBonificacao", "MnuCobranca", "Bonificação", nullptr, "MnuCobrBonificacaoClick"},
    {"MnuCobrAjuste", "MnuCobranca", "Ajuste de Cobrança", nullptr, "MnuCobrAjusteClick"},
    {"MnuReceb", "MnuCrediario", "&Recebimentos", "CRED_RECEB", "MnuRecebClick"},
    {"MnuCongr", nullptr, "Congr/&Eventos", "CONGR", nullptr},
    {"MnuEnvCgr", "MnuCongr", "&Envio de Produtos", "ENVCGR", "Pedido"},
    {"MnuRetCgr", "MnuCongr", "&Retorno de produtos", "RETCGR", "Pedido"},
    {"MnuVdCgr", "MnuCongr", "&Vendas em Congresso", "VDCGR", "MnuVdCgrClick"},
    {"MnuCupomCgr", "MnuCongr", "&Cupom/NF Posterior", "CUPOMCGR", "MnuCupomCgrClick"},
    {"MnuAudCgr", "MnuCongr", "&Auditoria", "AUDCGR", "MnuVdCgrClick"},
    {"-", "MnuCongr", nullptr, nullptr, nullptr},
    {"MnuLpCgr", "MnuCongr", "Lista de &Preços", "LPCGR", "MnuVdCgrClick"},
    {"MnuLvCgr", "MnuCongr", "Pr&odutos em Congresso", "LVCGR", "MnuLvExameClick"},
    {"MnuEtiqCgr", "MnuCongr", "Eti&quetas", "ETIQCGR", "MnuEtiqCgrClick"},
    {"MnuAVCgr", "MnuCongr", "Aná&lise de Vendas", "AVCGR", nullptr},
    {"MnuVdPerCgr", "MnuAVCgr", "&Vendas por Período", nullptr, "MnuVdCgrClick"},
    {"MnuVdProdCgr", "MnuAVCgr", "Vendas por &Produto", nullptr, "MnuVdCgrClick"},
    {"MnuVdpgCgr", "MnuAVCgr", "Vendas por &Forma Pagto", nullptr, "MnuVdCgrClick"},
    {"MnuRankCgr", "MnuAVCgr", "&Ranking por Produto", nullptr, "MnuVdCgrClick"},
    {"MnuAnalCgr", "MnuAVCgr", "&Análise de Congresso", nullptr, "MnuAnalCgrClick"},
    {"-", "MnuCongr", nullptr, nullptr, nullptr},
    {"MnuResCGR", "MnuCongr", "Res&umo Diário de Caixa", "RCGREV", "MnuVdCgrClick"},
    {"MnuMovCgr", "MnuCongr", "&Movimento Diário Caixa", "MOVCGR", "MnuVdCgrClick"},
    {"-", "MnuCongr", nullptr, nullptr, nullptr},
    {"MnuExpCgr", "MnuCongr", "E&xportação de Estoque", "EXPCGR", "MnuExpCgrClick"},
    {"MnuExpddCgr", "MnuCongr", "Ex&portação de Dados", "EXPCGR", "MnuVdCgrClick"},
    {"MnuExpVdCg", "MnuCongr", "Expor&tação de Vendas", "EXPVDCG", "MnuExpVdCgClick"},
    {"MnuExpVCX", "MnuCongr", "Exportação NVCASH", "EXPVDCG", "MnuExpVCXClick"},
    {"MnuImpCgr", "MnuCongr", "&Importação de Vendas", "IMPCGR", "MnuImpCgrClick"},
    {"MnuImpVCX", "MnuCongr", "Importação NVCASH", "IMPCGR", "MnuImpCgrClick"},
    {"MnuImpdCgr", "MnuCongr", "Importação de E&stoque", "IMPDCGR", "MnuImpFilClick"},
    {"MnuImpddCgr", "MnuCongr", "Importação de &Dados", "IMPDCGR", "MnuImpDADOSClick"},
    {"-", "MnuCongr", nullptr, nullptr, nullptr},
    {"MnuZeraCgr", "MnuCongr", "&Zera Congresso", "ZERACGR", "MnuZeraCgrClick"},
    {"MnuFiliais", nullptr, "F&iliais", "TRANSFIL", nullptr},
    {"MnuItPendFil", "MnuFiliais", "&Itens sem pedido", "ITPENDFIL", "MnuItPendClick"},
    {"MnuCadPedFil", "MnuFiliais", "&Pedidos a Filial", "CADPEDFIL", "EdPed"},
    {"MnuBxFil", "MnuFiliais", "&Bx/Canc. Pendências", "BXFIL", "MnuBxFilClick"},
    {"MnuPendFil", "MnuFiliais", "&Pendências de Filiais", "PENDFIL", "MnuPendFilClick"},
    {"-", "MnuFiliais", nullptr, nullptr, nullptr},
    {"MnuTransfE", "MnuFiliais", "&Entrada", "TRANSFE", "MnuCompraClick"},
    {"MnuTransfS", "MnuFiliais", "&Saída", "TRANSFS", "Pedido"},
    {"MnuImpFil", "MnuFiliais", "I&mportação Ped/Produtos", "IMPFIL", "MnuImpFilClick"},
    {"-", "MnuFiliais", nullptr, nullptr, nullptr},
    {"MnuFilial", "MnuFiliais", "Cadastro de Fili&ais", "CADFIL", "MnuFilialClick"},
    {"MnuDepFechado", "MnuFiliais", "&Depósito/Fulfillment", "DEPFECHADO", nullptr},
    {"MnuRemDep", "MnuDepFechado", "&Remessa para Depósito", nullptr, "MnuRemDepClick"},
    {"MnuRetSimbDep", "MnuDepFechado", "Retorno &Simbólico", nullptr, "MnuCompraClick"},
    {"MnuRetDep", "MnuDepFechado", "Retorno do &Depósito", nullptr, "MnuCompraClick"},
    {"MnuSite", nullptr, "&Site", "SITE", nullptr},
    {"MnuOrcSite", "MnuSite", "&Orçamentos", "ORCSITE", "EdPed"},
    {"MnuAtOrcSite", "MnuSite", "&Atendimento Orçamentos", "ATORCSITE", "MnuAtPedClick"},
    {"MnuBxRecSite", "MnuSite", "Aut/&Conf Recebimento", "BXRECSITE", "MnuBxRecSiteClick"},
    {"MnuPendSite", "MnuSite", "&Relatórios/Pendências", "PENDSITE", "MnuPendSiteClick"},
    {"MnuIntSite", "MnuSite", "&Integração", "INTSITE", "MnuIntSiteClick"},
    {"MnuTrocaFPG", "MnuSite", "&Troca Forma Pagto", "TROCAFPG", "MnuTrocaFPGClick"},
    {"MnuAltSite", "MnuSite", "Altera &Pedidos do Site", "ALTSITE", "MnuAltSiteClick"},
    {"MnuFinSite", "MnuSite", "Envio/Entrega", nullptr, "MnuFinSiteClick"},
    {"MnuEVirtual", "MnuSite", "Estante &Virtual", "EVIRTUAL", nullptr},
    {"MnuCargaEV", "MnuEVirtual", "Importação/&Checagem Acervo", nullptr, "MnuCargaEVClick"},
    {"MnuExpEstEV", "MnuEVirtual", "&Exportação Acervo/Estoque", nullptr, "MnuExpEstEVClick"},
    {"MnuImpPedEV", "MnuEVirtual", "&Importação de Vendas", nullptr, "MnuImpPedEVClick"},
    {"MnuRastreioEV", "MnuEVirtual", "&Rastreio em Lote", nullptr, "MnuRastreioEVClick"},
    {"MnuCadEv", "MnuEVirtual", "Cadastro &Livros Usados", nullptr, "MnuCadEvClick"},
    {"MnuEstantesEV", "MnuEVirtual", "E&specialidades/Estantes", nullptr, "MnuEstantesEVClick"},
    {"MnuConservacaoEV", "MnuEVirtual", "Con&servação de Usados", nullptr, "MnuConservacaoEVClick"},
    {"MnuEditorasEV", "MnuEVirtual", "Editoras Estante &Virtual", nullptr, "MnuEditorasEVClick"},
    {"MnuImpUsados", "MnuEVirtual", "Importação de &Usados", nullptr, "MnuImpUsadosClick"},
    {"AdmFin", nullptr, "Adm/&Financeiro", "ADMFIN", nullptr},
    {"MnuRotCaixa", "AdmFin", "Rotinas de &Caixa", "ROTCX", nullptr},
    {"MnuFechaCaixa", "MnuRotCaixa", "&Fechamento de Caixa", nullptr, "mnuFechaCaixaClick"},
    {"MnuSangria", "MnuRotCaixa", "Sa&ngria", nullptr, "mnuSangriaClick"},
    {"MnuSuprimento", "MnuRotCaixa", "&Suprimento", nullptr, "mnuSuprimentoClick"},
    {"MnuDevDinheiro", "MnuRotCaixa", "Estorno/&Dev Dinheiro", nullptr, "MnuDevDinheiroClick"},
    {"MnuFin", "AdmFin", "Rotinas &Financeiras", "FIN", nullptr},
    {"MnuFinBx", "MnuFin", "Baixa de &Títulos em Carteira", nullptr, "MnuFinBxClick"},
    {"MnuFinBxBl", "MnuFin", "Baixa de &Boletos", nullptr, "MnuFinBxBlClick"},
    {"MnuFinInc", "MnuFin", "&Incl Mov Financeira", nullptr, "MnuFinIncClick"},
    {"MnuConsRec", "MnuFin", "C&onsulta de Recibos", nullptr, "MnuConsRecClick"},
    {"MnuAltVct", "MnuFin", "&Altera Data de Vencimento", nullptr, "MnuAltVctClick"},
    {"MnuCredCL", "MnuFin", "C&rédito de Clientes", nullptr, "MnuCredCLClick"},
    {"MnuDolar", "AdmFin", "Tabela de &Moedas", "DOLAR", "MnuDolarClick"},
    {"MnuAltVenda", "AdmFin", "&Altera Forma Rec/Pagto", "ALTVENDA", "MnuAltVendaClick"},
    {"MnuCancNF", "AdmFin", "Ca&ncelamento de Pedidos", "CANCNF", "MnuCancNFClick"},
    {"MnuTrocaNF", "AdmFin", "Substituição &NF/Pedido", "@nunca", "MnuTrocaNFClick"},
    {"MnuAjEst", "AdmFin", "Ajuste de &Estoque", "AJEST", "MnuAjEstClick"},
    {"MnuOES", "AdmFin", "&Outras Operações", "OES", nullptr},
    {"MnuEntrLv", "MnuOES", "&Entrada Produtos Manual", nullptr, "ESProd"},
    {"MnuSaiLv", "MnuOES", "&Saída de Produtos", nullptr, "ESProd"},
    {"MnuEntradaXML", "MnuOES", "Entrada Produtos via &XML", nullptr, "MnuCompraClick"},
    {"MnuNFeComplementar", "MnuOES", "NFe Complementar", nullptr, "MnuCompraClick"},
    {"MnuDoacao", "MnuOES", "&Doação", nullptr, "MnuDoacaoClick"},
    {"MnuNFP", "AdmFin", "Nota Fiscal &Posterior", "NFP", "MnuNFPClick"},
    {"MnuBol", "AdmFin", "&Boletos", "BOL", nullptr},
    {"MnuBolGeral", "MnuBol", "&Geral", nullptr, "MnuBolClick"},
    {"MnuRetorno", "MnuBol", "Re&torno", nullptr, "MnuRetBolCredClick"},
    {"MnuImpBolAv", "MnuBol", "&Avulso", nullptr, "MnuBolAvClick"},
    {"MnuRemessa", "MnuBol", "&Remessa", nullptr, "MnuRemessaClick"},
    {"MnuListaBol", "MnuBol", "&Listagem", nullptr, "MnuListaBolClick"},
    {"MnuCancBolAv", "MnuBol", "&Cancelamento", nullptr, "MnuCancBolAvClick"},
    {"MnuRemAvulsa", "MnuBol", "R&emessa Avulsa", nullptr, "MnuRemAvulsaClick"},
    {"MnuInvoice", "AdmFin", "&Invoices", "INVOICE", "MnuInvoiceClick"},
    {"MnuNFe", "AdmFin", "NF-e/NFC-e/SAT", "NFE", nullptr},
    {"MnuConsStatus", "MnuNFe", "&Status do Serviço NF-e/NFC-e", nullptr, "MnuConsStatusClick"},
    {"MnuConsNFe", "MnuNFe", "Consulta &NF-e/NFC-e", nullptr, "MnuConsNFeClick"},
    {"MnuCancNFe", "MnuNFe", "&Cancelar NF-e/NFC-e/SAT", nullptr, "MnuCancNFeClick"},
    {"MnuCancExtNFe", "MnuNFe", "Canc. E&xtemporâneo NFe", nullptr, "MnuCancNFeClick"},
    {"MnuContNFe", "MnuNFe", "&Enviar NFCe emitidas Off-line", nullptr, "MnuContNFeClick"},
    {"MnuInutNFe", "MnuNFe", "&Inutilizar NFe/NFCe", nullptr, "MnuInutNFeClick"},
    {"MnuNFeNaoAut", "MnuNFe", "Notas Não &Autorizadas", nullptr, "MnuNFeNaoAutClick"},
    {"MnuCartaNFe", "MnuNFe", "Car&ta de Correção", nullptr, "MnuCartaNFeClick"},
    {"MnuChaveAcesso", "MnuNFe", "Inclusão de Chave de Acesso", nullptr, "MnuChaveAcessoClick"},
    {"MnuSubstCF", "MnuNFe", "NF-e &Substitutiva Cupom", nullptr, "MnuSubstCFClick"},
    {"EstornoDevoluoNFe1", "MnuNFe", "Estorno/Ajuste NF-e", nullptr, "EstornoDevoluoNFe1Click"},
    {"MnuRenegCobr", "AdmFin", "Rene&gociação", "RENEG", "MnuRenegCobrClick"},
    {"MnuDirAutorais", "AdmFin", "&Direitos Autorais", "@nunca", nullptr},
    {"MnuDirAutores", "MnuDirAutorais", "&Autores", nullptr, "MnuDirAutoresClick"},
    {"MnuDirLivros", "MnuDirAutorais", "&Contratos", nullptr, "MnuDirLivrosClick"},
    {"MnuDirDemo", "MnuDirAutorais", "&Demonstrativo", nullptr, "MnuDirDemoClick"},
    {"MnuDirMov", "MnuDirAutorais", "&Movimentação", nullptr, "MnuDirDemoClick"},
    {"MnuDirRec", "MnuDirAutorais", "&Recibos", nullptr, "MnuDirDemoClick"},
    {"Cadastros", nullptr, "&Cadastros", "CADASTROS", nullptr},
    {"MnuCadLiv", "Cadastros", "&Livros", "CADLIV", "BtnCadLvClick"},
    {"MnuCadProd", "Cadastros", "&Produtos", "@nunca", "MnuCadProdClick"},
    {"MnuCadCli", "Cadastros", "&Clientes", "CADCLI", "CadCF"},
    {"MnuCadForn", "Cadastros", "&Fornecedores", "CADFORN", "MnuCadFornClick"},
    {"MnuTransp", "Cadastros", "&Transportadoras", "TRANSP", "MnuTranspClick"},
    {"MnuVendedores", "Cadastros", "&Vendedores", "VENDEDORES", "MnuVendedoresClick"},
    {"-", "Cadastros", nullptr, nullptr, nullptr},
    {"MnuStatus", "Cadastros", "Stat&us", "STATUS", "MnuESB"},
    {"MnuEspec", "Cadastros", "&Especialidades", "ESPEC", "MnuESB"},
    {"MnuCadSecao", "Cadastros", "&Seção", "CADSECAO", "MnuESB"},
    {"MnuTipoProd", "Cadastros", "Tip&o de Produto", "TIPO_PRODUTO", "MnuTipoProdClick"},
    {"MnuTipoCliente", "Cadastros", "T&ipo de Cliente", "TIPO_CLIENTE", "MnuESB"},
    {"MnuFPgto", "Cadastros", "F&ormas de Pagto", "FPGTO", "MnuFPgtoClick"},
    {"MnuICMS", "Cadastros", "&ICMS", "ICMS", "MnuICMSClick"},
    {"MnuBancos", "Cadastros", "&Bancos", "BANCOS", "MnuESB"},
    {"MnuConta", "Cadastros", "Co&nta corrente", "CONTAS", "MnuContaClick"},
    {"MnuFeriados", "Cadastros", "Fe&riados", "FERIADOS", "MnuFeriadosClick"},
    {"MnuCadSeries", "Cadastros", "Sé&ries/Turmas", "SERIE", "MnuCadSeriesClick"},
    {"MnuLvAtivo", "Cadastros", "Prod Ativo/Inativo", nullptr, "MnuLvAtivoClick"},
    {"ConsRel", nullptr, "Cons/&Relatórios", nullptr, nullptr},
    {"MnuFichalv", "ConsRel", "Histórico de &Livro/Produto", "FICHALV", "BtnFichaLvClick"},
    {"MnuFichaCli", "ConsRel", "Histórico de &Cliente", "FICHACLI", "BtnFichaCliClick"},
    {"MnuFichaFF", "ConsRel", "&Histórico de Fornecedor", "FICHAFF", "MnuFichaFFClick"},
    {"-", "ConsRel", nullptr, nullptr, nullptr},
    {"MnuMovCaixa", "ConsRel", "&Movimento de Caixa", "FCX", nullptr},
    {"MnuFecham", "MnuMovCaixa", "&Fechamento de Caixa", "RESD", "MnuFechamClick"},
    {"mnuMovD", "MnuMovCaixa", "Movimento &Diário", "MOVD", "mnuMovDClick"},
    {"MnuMapaVnd", "MnuMovCaixa", "&Mapa de Vendas", "SANGRIA", "MnuMapaVndClick"},
    {"MnuCxCheques", "MnuMovCaixa", "&Cheques", nullptr, "MnuCxChequesClick"},
    {"MnuCxAuditoria", "MnuMovCaixa", "&Auditoria", nullptr, "MnuCxChequesClick"},
    {"MnuResMovDiario", "MnuMovCaixa", "&Resumo do Mov Diário", nullptr, "MnuResMovDiarioClick"},
    {"MnuCobr", "ConsRel", "Co&brança", "COBR", nullptr},
    {"MnuCRec", "MnuCobr", "Contas a &Receber", "CREC", "MnuCRecClick"},
    {"MnuCarta", "MnuCobr", "&Carta de Cobrança", "CARTA", "MnuCartaClick"},
    {"MnuSdoCli", "MnuCobr", "&Saldo por Cliente", "SDOCLI", "MnuSdoCliClick"},
    {"MnuCheques", "MnuCobr", "Cheques &Pré Datados", "CREC", "MnuChequesClick"},
    {"MnuAnalise", "ConsRel", "&Análise de Vendas", "ANALISE", nullptr},
    {"MnuAVPer", "MnuAnalise", "&Vendas por Período", "AVPER", "MnuAVPerClick"},
    {"MnuAVProd", "MnuAnalise", "Vendas por &Produto", "AVPROD", "MnuAVProdClick"},
    {"MnuVdCli", "MnuAnalise", "Vendas por &Cliente", "VENDASCLI", "MnuVdCliClick"},
    {"MnuAVFpg", "MnuAnalise", "Vendas por &Forma de Pagto", "AVFPG", "MnuAVFpgClick"},
    {"MnuVdsecao", "MnuAnalise", "Vendas por &Seção", "VDSECAO", "MnuVdsecaoClick"},
    {"MnuVendasPais", "MnuAnalise", "Vendas por P&aís de Origem", "VENDASPAIS", "MnuVendasPaisClick"},
    {"MnuVdEscola", "MnuAnalise", "Vendas por &Escola", "VDESCOLA", nullptr},
    {"MnuVdEscRes", "MnuVdEscola", "&Resumo por Escola", nullptr, "MnuVdEscolaClick"},
    {"MnuVdEscSec", "MnuVdEscola", "&Seção", nullptr, "MnuVdEscolaClick"},
    {"MnuVdEscPgt", "MnuVdEscola", "&Forma de Pagto", nullptr, "MnuVdEscolaClick"},
    {"MnuVdEscPer", "MnuVdEscola", "&Período", nullptr, "MnuVdEscolaClick"},
    {"MnuVdEscProd", "MnuVdEscola", "&Editora/Produto", nullptr, "MnuVdEscolaClick"},
    {"MnuVdEscFxD", "MnuVdEscola", "&Faixa de Desconto", nullptr, "MnuVdEscolaClick"},
    {"MnuVdEscAlunos", "MnuVdEscola", "&Alunos", nullptr, "MnuVdEscolaClick"},
    {"MnuVdEscAud", "MnuVdEscola", "A&uditoria", nullptr, "MnuVdEscolaClick"},
    {"MnuVdEscPend", "MnuVdEscola", "De&talhado", nullptr, "MnuVdEscolaClick"},
    {"MnuVdEscDemo", "MnuVdEscola", "&Demonstrativo", nullptr, "MnuVdEscolaClick"},
    {"-", "MnuAnalise", nullptr, nullptr, nullptr},
    {"MnuCPVD", "MnuAnalise", "Compras &X Vendas", "CPVD", "MnuCPVDClick"},
    {"MnuMargemBruta", "MnuAnalise", "Margem &Bruta", "RELMARGEM", "MnuMargemBrutaClick"},
    {"MnuRanking", "ConsRel", "Ran&king", nullptr, nullptr},
    {"MnuAVRanking", "MnuRanking", "&Ranking por Produtos", "AVRANKING", "MnuAVRankingClick"},
    {"MnuRankCl", "MnuRanking", "Ran&king por Clientes", "RVCLI", "MnuRankClClick"},
    {"MnuRanked", "MnuRanking", "Ranking por E&ditora", "RANKED", "MnuRankedClick"},
    {"MnuHistorico", "ConsRel", "&Histórico de Vendas", nullptr, nullptr},
    {"MnuHistLv", "MnuHistorico", "&Histórico por Produto", "HISTLV", "MnuHistLvClick"},
    {"MnuHistCli", "MnuHistorico", "H&istórico por Cliente", "HISTCLI", "MnuHistCliClick"},
    {"MnuHistVd", "MnuHistorico", "His&tórico de Vendas", "HISTVD", "MnuHistCliClick"},
    {"MnuComissoes", "ConsRel", "C&omissões", nullptr, nullptr},
    {"MnuAVComiss", "MnuComissoes", "C&omissão por Vendedor", "AVCOMISS", "MnuAVComissClick"},
    {"MnuAVVend", "MnuComissoes", "Ve&ndas por Vendedor", "AVVEND", "MnuAVVendClick"},
    {"MnuClipVend", "MnuComissoes", "Clien&tes por Vendedor", "CLIPVEND", "MnuClipVendClick"},
    {"MnuAVRes", "MnuComissoes", "Res&umo de Comissão", "AVRES", "MnuAVResClick"},
    {"MnuAnaliseCP", "ConsRel", "Análise de Com&pras", "ANALISECP", nullptr},
    {"MnuDifPed", "MnuAnaliseCP", "&Dif Ped x Recebido", "DIFPED", "MnuDifPedClick"},
    {"MnuListaEd", "MnuAnaliseCP", "&Lista de Editoras", "LISTAED", "MnuListaEdClick"},
    {"MnuEstoque", "ConsRel", "&Estoque", "ESTOQUE", nullptr},
    {"MnuEstPos", "MnuEstoque", "Posição de &Estoque", "ESTPOS", "MnuEstPosClick"},
    {"MnuEstNeg", "MnuEstoque", "Estoque &Negativo", "ESTNEG", "MnuEstPosClick"},
    {"MnuEstAj", "MnuEstoque", "&Ajustes Efetuados", "ESTAJ", "MnuEstAjClick"},
    {"MnuLpEst", "MnuEstoque", "&Lista de Preços do Estoque", "LPREST", "MnuLpEstClick"},
    {"MnuMovEst", "MnuEstoque", "Mo&vimentação Estoque", "MOVEST", "MnuMovEstClick"},
    {"MnuInvent", "MnuEstoque", "&Inventário", "INVENT", "MnuInventClick"},
    {"MnuInvCli", "MnuEstoque", "Inventário Exame/&Congresso", "INVCLI", "MnuInvCliClick"},
    {"MnuEstMin", "MnuEstoque", "Estoque &Mínimo", "ESTMIN", "MnuLpEstClick"},
    {"MnuEstProm", "MnuEstoque", "Produtos em &Promoção", "ESTPROM", "MnuLpEstClick"},
    {"MnuEstDisp", "MnuEstoque", "Est Disponível (Sem &Reserva)", "ESTDISP", "MnuLpEstClick"},
    {"MnuEnvEstoque", "MnuEstoque", "Envel&hecimento do Estoque", "ENVESTOQUE", "MnuEnvEstoqueClick"},
    {"-", "ConsRel", nullptr, nullptr, nullptr},
    {"MnuNovos", "ConsRel", "Prod &Novos/Alterados", "NOVOS", "BtnNovosClick"},
    {"MnuLvRes", "ConsRel", "Prod &Reservados", "LVRES", "MnuLvResClick"},
    {"MnuConsOrc", "ConsRel", "Prod &Orçados", "CONSORC", "MnuConsOrcClick"},
    {"MnuLvExame", "ConsRel", "Prod em E&xame/Consignação", "LVEXAME", "MnuLvExameClick"},
    {"MnuLvCsg", "ConsRel", "Prod Con&signados", "LVCSG", "MnuLvCsgClick"},
    {"MnuLvPed", "ConsRel", "Prod &Pedidos", "LVPED", "MnuLvPedClick"},
    {"MnuListLv", "ConsRel", "L&istagem de Produtos", "LISTLV", "MnuListLvClick"},
    {"-", "ConsRel", nullptr, nullptr, nullptr},
    {"MnuCad", "ConsRel", "Ca&dastros", "CAD", "MnuCadClick"},
    {"MnuNF", "ConsRel", "No&ta Fiscal/Pedido", "NF", "MnuNFClick"},
    {"MnuAuditoria", "ConsRel", "A&uditoria", "AUDITORIA", "MnuAuditoriaClick"},
    {"MnuMalaDir", "ConsRel", "&Mala Direta", "MALADIR", "MnuMalaDirClick"},
    {"MnuRelFisc", "ConsRel", "Relatórios &Fiscais", "RELFISC", nullptr},
    {"MnuNFSaida", "MnuRelFisc", "Notas de &Saída", nullptr, "RelFisc"},
    {"MnuNFEntrada", "MnuRelFisc", "Notas de &Entrada", nullptr, "RelFisc"},
    {"MnuVdaEstado", "MnuRelFisc", "&Vendas por Estado", nullptr, "RelFisc"},
    {"MnuVdaCFOP", "MnuRelFisc", "Vendas por CFO&P", nullptr, "RelFisc"},
    {"MnuCpCFOP", "MnuRelFisc", "Compras por C&FOP", nullptr, "RelFisc"},
    {"MnuNFOp", "MnuRelFisc", "NF por &Operação", nullptr, "RelFisc"},
    {"MnuNFCanc", "MnuRelFisc", "Notas &Canceladas", nullptr, "RelFisc"},
    {"MnuNFEmitidas", "MnuRelFisc", "&Notas Emitidas", nullptr, "RelFisc"},
    {"MnuTodasOp", "MnuRelFisc", "&Todas as Operações", nullptr, "RelFisc"},
    {"MnuResGia", "MnuRelFisc", "Resumo para &GIA", nullptr, "MnuResGiaClick"},
    {"MnuExpCtbl", "MnuRelFisc", "E&xportação de dados", nullptr, "MnuExpCtblClick"},
    {"Util", nullptr, "&Utilitários", "UTIL", nullptr},
    {"mntParametrosEmpresa", "Util", "&Parâmetros Empresa", "PARAM", "mntParametrosEmpresaClick"},
    {"mntParametrosMaquina", "Util", "Parâmetros Máquina", "PARAM_MAQUINA", "mntParametrosMaquinaClick"},
    {"MnuPerfil", "Util", "Per&fil do Usuário", "PERFIL", "MnuPerfilClick"},
    {"MnuSenhas", "Util", "&Senhas", "NSENHA", "MnuSenhasClick"},
    {"MnuUsuarios", "Util", "&Usuários", "USUARIO", "MnuUsuariosClick"},
    {"-", "Util", nullptr, nullptr, nullptr},
    {"MnuSup", "Util", "&Rotinas de Suporte", "SQL_", nullptr},
    {"MnuRestCtrNF", "MnuSup", "Restaurar Controle NF", nullptr, "MnuRestCtrNFClick"},
    {"MnuRSdLv", "MnuSup", "Recálculo de &Saldo", nullptr, "MnuRSdLvClick"},
    {"MnuSubstLv", "MnuSup", "Substituição de &Item Pedido", nullptr, "MnuSubstLvClick"},
    {"MnuAjNeg", "MnuSup", "Ajuste de Estoque &Negativo", "ADMIN", "MnuAjNegClick"},
    {"MnuAudSdCli", "MnuSup", "Auditoria Saldos &Cliente", nullptr, "MnuAudSdCliClick"},
    {"AlteraNFe", "MnuSup", "Recalcula NFe", "@suporte", "AlteraNFeClick"},
    {"MnuBookInfo", "MnuSup", "Integração &BookInfo", nullptr, "MnuBookInfoClick"},
    {"mntAtualizarSchemaseReport", "MnuSup", "Atualizar Schemas e Report", "@suporte", "mntAtualizarSchemaseReportClick"},
    {"ShowModal", "MnuSup", "Desdobra Mapa de Consignação", nullptr, "ShowModalClick"},
    {"mntDownloadSAT", "MnuSup", "Download SAT", "@suporte", "mntDownloadSATClick"},
    {"MnuAudTpProd", "MnuSup", "Auditoria Tipo Produto", nullptr, "MnuAudTpProdClick"},
    {"MnuSQL", "MnuSup", "S&QL", "!@codigo1", "SQLClick"},
    {"MnuInc_Escola", "MnuSup", "Inclui Escola em Orçamento", nullptr, "MnuInc_EscolaClick"},
    {"MnuImpNFEmitidas", "MnuSup", "Imp Notas Emitidas", "@suporte", "MnuImpNFEmitidasClick"},
    {"MnuDevExKW", "MnuSup", "Dev Exame  KW", "@suporte", "MnuDevExKWClick"},
    {"MnuEsphera", "MnuSup", "Integração Esphera", nullptr, "MnuEspheraClick"},
    {"MnuDuplicidades", "Util", "&Duplicidades", nullptr, nullptr},
    {"MnuLvDupl", "MnuDuplicidades", "&Produto Duplicado", nullptr, "MnuLvDuplClick"},
    {"MnuAudProdDupl", "MnuDuplicidades", "&Auditoria Prod Duplicado", nullptr, "MnuAudProdDuplClick"},
    {"MnuEdDupl", "MnuDuplicidades", "&Editora/Forn Duplicado", nullptr, "MnuEdDuplClick"},
    {"MnuCdDupl", "MnuDuplicidades", "Cliente &Duplicado", nullptr, "MnuCdDuplClick"},
    {"-", "Util", nullptr, nullptr, nullptr},
    {"MnuImpAut", "Util", "&Atualização Cadastro de Livros", "IMPAUT", "MnuImpAutClick"},
    {"MnuAtualizaProrc", "Util", "A&tualiza Preços de Orçamentos", "ATUALIZAPRORC", "MnuAtualizaProrcClick"},
    {"MnuBalanco", "Util", "&Balanço", "BALANCO", "MnuBalancoClick"},
    {"MnuExportaoExcel", "Util", "Exp&ortação Excel", "EXPEXCEL", "MnuExportaoExcelClick"},
    {"MnuTrocaVend", "Util", "Troca de &Vendedor", "TROCAVD", "MnuTrocaVendClick"},
    {"MnuTravaFiscal", "Util", "Trava &Fiscal", "TRAVAFISCAL", "MnuTravaFiscalClick"},
    {"MnuSetBol", "Util", "&Configuração Boletos", "BOL", "MnuSetBolClick"},
    {"MnuBackup", "Util", "Bac&kup", "BKP&@servidor", "MnuBackupClick"},
    {"MnuFornExt", "Util", "Fornecedor On Line", nullptr, "MnuFornExtClick"},
    {"-", "Util", nullptr, nullptr, nullptr},
    {"MnuAtVersao", "Util", "Atuali&zação de Versão", "IMPNVPLUS", "MnuAtVersaoClick"},
    {"Ajuda", nullptr, "&Ajuda", nullptr, nullptr},
    {"MnuSobre", "Ajuda", "&Sobre", nullptr, "MnuSobreClick"},
    {"MnuHistVer", "Ajuda", "&Hist Versões", nullptr, "MnuHistVerClick"},
    {"MnuAssin", nullptr, "Assina&turas", nullptr, nullptr},
    {"MnuAssin_Assin", "MnuAssin", "&Assinatura", "@nunca", "MnuAssin_AssinClick"},
};

// The actions of the ribbon. A drop-down that only opens its list has no command;
// "@lista" removes a drop-down whose list has become empty.
const AcaoRibbon AcoesRibbon[] = {
    {"aPesquisa", "Pesquisa", "PESQ", "BtnPesqClick"},
    {"aVenda", "Venda", "VCLI", "Pedido"},
    {"aOrcamento", "Orçamento", "ORC", "EdPed"},
    {"aExame", "Exame", "EXAME", "Pedido"},
    {"aReserva", "Reserva", "RESERVA", "Pedido"},
    {"aReserva_Cad", "Cadastro de Reservas", nullptr, "EdPed"},
    {"aReserva_At", "Atendimento", nullptr, "MnuAtResClick"},
    {"aReserva_Bx", "Baixa/Cancelamento", nullptr, "MnuBxPedClick"},
    {"aDevTroca", "Devolução/Troca", "@lista", nullptr},
    {"aDev_Consumidor", "Dev Consumidor/Troca", "TROCAPROD", "MnuTrocaClick"},
    {"aDev_Venda", "Devolução Venda", "DVENDA", "MnuCompraClick"},
    {"aDev_Exame", "Devolução Exame", "DEXAME", "MnuCompraClick"},
    {"aDev_SimbExame", "Dev Simbólica Exame/Consignação", "RETSIMBCSG", "MnuCompraClick"},
    {"aVdExame", "Venda Exame/Consignação", "VDEXA", "Pedido"},
    {"aEF", "Entrega Futura", "VDEF", nullptr},
    {"aEF_Venda", "Venda", nullptr, "Pedido"},
    {"aEF_Remessa", "Remessa", nullptr, "Pedido"},
    {"aEF_Listagem", "Listagem", nullptr, "MnuListaEFClick"},
    {"aEF_Baixa", "Baixa", nullptr, "MnuBxEFClick"},
    {"aEF_Troca", "Troca de ítem", nullptr, "MnuTrocaEFClick"},
    {"aListas", "Listas", "LISTA", "MnuListaClick"},
    {"aExped", "Expedição", "EXPED", nullptr},
    {"aExped_Apanha", "Itens a Separar (Apanha)", "!@codigo1106", "MnuApanha2Click"},
    {"aExped_PedxRec", "Pedidos Clientes x Recebimento", nullptr, "MnuAtPedRecClick"},
    {"aExped_SepCli", "Itens a Separar por Cliente", "@codigo1106", "MnuApanhaClick"},
    {"aExped_SepProd", "Separação por Produtos", "!@codigo1106", "MnuSepProdClick"},
    {"aExped_SepPed", "Separação por Pedido", nullptr, "MnuSepPedClick"},
    {"aExped_ConfPed", "Conferência de Pedido", "@fatconf", "MnuConfPedClick"},
    {"aExped_AtPed", "Atendimento de Pedidos", nullptr, "MnuAtPedClick"},
    {"aExped_EtiqPlan", "Etiquetas/Planilha", nullptr, "MnuEtiqExpedClick"},
    {"aExped_AudSep", "Auditoria de Produtos Separados", nullptr, "MnuAudSepClick"},
    {"aExped_RecLocal", "Recebimento por Localização", nullptr, "MnuRecLocalClick"},
    {"aExped_Apostilas", "Entrega de Apostilas", nullptr, "MnuApostilasClick"},
    {"aExped_EtiqCorreios", "Etiquetas Correios", nullptr, "MnuEtiqCorreiosClick"},
    {"aVendaCli", "Clientes", "CADCLI", "CadCF"},
    {"aHistCliente", "Histórico Cliente", "FICHACLI", "BtnFichaCliClick"},
    {"aHistProduto", "Histórico do Produto", "FICHALV", "BtnFichaLvClick"},
    {"aNFPed", "NF/Pedidos", "NF", "MnuNFClick"},
    {"aNovidades", "Novidades", "NOVOS", "BtnNovosClick"},
    {"aCompra", "Compra", "COMPRA", "MnuCompraClick"},
    {"aConsignacao", "Consignação", "CSG", "MnuCompraClick"},
    {"aAcertoConsig", "Acerto/Compra de Consignação", "CCSG", "MnuCompraClick"},
    {"aDevCp", "Devolução", "@lista", nullptr},
    {"aDevCp_DevCompra", "Devolução de Compra", "DCOMPRA", "Pedido"},
    {"aDevCp_DevConsig", "Devolução Consignação", "DCSG", "Pedido"},
    {"aDevCp_AltDevFF", "Alteração Ped Devolução", nullptr, "MnuAltDevFFClick"},
    {"aPedFF", "Pedidos Fornecedor", "PEDFF", nullptr},
    {"aPedFF_ItSemPed", "Ítens sem Pedido", nullptr, "MnuItPendClick"},
    {"aPedFF_Pedidos", "Pedidos ao Fornecedor", nullptr, "EdPed"},
    {"aPedFF_BxCanc", "Baixa/Cancelamento", nullptr, "MnuBxPedClick"},
    {"aPedFF_DevSimb", "Ped Acerto Consig/Dev Simbólica", nullptr, "MnuRepCsgClick"},
    {"aPedFF_RepEstoque", "Reposição de Estoque", nullptr, "MnuRepEstClick"},
    {"aPedFF_PendFF", "Pendências Fornecedor", nullptr, "MnuPendFFClick"},
    {"aPedFF_RelPendEditora", "Rel Pendências por Editora", nullptr, "MnuPendEdClick"},
    {"aPedFF_RelPendEscola", "Rel Pendências por Escola", nullptr, "MnuPendEscolaClick"},
    {"aEtiqFF", "Etiquetas", "ETIQ", nullptr},
    {"aEtiqFF_EProdutos", "Entrada de Produtos", nullptr, "MnuEtiqClick"},
    {"aEtiqFF_Deskjet", "Etiq Matriciais/Deskjet", nullptr, "MnuEtiqAvClick"},
    {"aEtiqFF_Termicas", "Etiquetas Térmicas", nullptr, "MnuEtiqCBClick"},
    {"aLocalPeso", "Localização/Peso", "LOCLV", "MnuLocLvClick"},
    {"aCadFF", "Fornecedores", "CADFORN", "MnuCadFornClick"},
    {"aHistFF", "Histórico Fornecedor", "FICHAFF", "MnuFichaFFClick"},
    {"aVendaCred", "Venda", "VENDCRED", "MnuVendaCredClick"},
    {"aRemBolCred", "Remessa Boletos", "REMBOLCRED", nullptr},
    {"aRemBolCred_Parcelas", "Parcelas", nullptr, "MnuRemBolClick"},
    {"aRemBolCred_Geral", "Geral", nullptr, "MnuBolClick"},
    {"aRemBolCred_Carnes", "Carnês", nullptr, "MnuBolClick"},
    {"aRemBolCred_Avulsos", "Avulsos", nullptr, "MnuRemBolAvClick"},
    {"aRemBolCred_Canc", "Cancelamento", nullptr, "MnuCancBolClick"},
    {"aRemCobranca", "Remessa Cobrança", "REMCOBCRED", nullptr},
    {"aRemCobr_Remessa", "Remessa", nullptr, "MnuRemCobrClick"},
    {"aRemCobr_Bx", "Baixa/Pagos", nullptr, "MnuBxCobrClick"},
    {"aRemCobr_Plan", "Planilha", nullptr, "MnuPlanCobrClick"},
    {"aRetBolCred", "Retorno de Boletos", "RETBOLCRED", "MnuRetBolCredClick"},
    {"aRetCobranca", "Retorno Cobrança", "RETCOBCRED", "MnuRetCobCredClick"},
    {"aDoacaoVend", "Doação por Vendedor", "DOACAOCRED", "MnuDoacaoCredClick"},
    {"aComVendedor", "Comissão Vendedor", "RELCOMISSCRED", nullptr},
    {"aComVd_ComVd", "Comissão por Vendedor", nullptr, "Comissoporvendedor1Click"},
    {"aComVd_Resumo", "Resumo de Comissão", nullptr, "ResumodeComisso1Click"},
    {"aComVd_RelVendas", "Relatório de Vendas", nullptr, "Relatrioporvendedor1Click"},
    {"aComVd_ResVendas", "Resumo de Vendas", nullptr, "MnuResVendCredClick"},
    {"aReneg", "Renegociação", "RENEG", "MnuRenegCobrClick"},
    {"aCred_Cobranca", "Cobrança", "COBRANCA", nullptr},
    {"aCred_CadAtt", "Cadastro de Atendentes", nullptr, "MnuCadAtCbrClick"},
    {"aCred_Vinculacao", "Vinculação de Cobrança", nullptr, "MnuCobrVinculacaoClick"},
    {"aCred_CobrAtt", "Cobrança por Atendente", nullptr, "MnuCobrAtdClick"},
    {"aCred_Bonificacao", "Bonificação", nullptr, "MnuCobrBonificacaoClick"},
    {"aCred_AjustesCobr", "A&justes de Cobrança", nullptr, "MnuCobrAjusteClick"},
    {"aCredCli", "Clientes", "CADCLI&VENDCRED", "MnuCadClientesCredClick"},
    {"aRelEscolaCred", "Escolas por Vendedor", "RELESCCRED", "MnuRelEscCredClick"},
    {"aMalaDirCred", "Mala Direta - Em Dia", "MALACRED", "MnuMalaDirClick"},
    {"aCred_Recebimentos", "Recebimentos", "CRED_RECEB", "MnuRecebClick"},
    {"aEnvioProd", "Envio", "ENVCGR", "Pedido"},
    {"aRetProdutos", "Retorno", "RETCGR", "Pedido"},
    {"aVendasCgr", "Vendas Congresso", "VDCGR", "MnuVdCgrClick"},
    {"aNFPosCgr", "Cupom/NF Posterior", "CUPOMCGR", "MnuCupomCgrClick"},
    {"aAuditoriaCgr", "Auditoria", "AUDCGR", "MnuVdCgrClick"},
    {"aCaixaCgr", "Caixa", "@lista", nullptr},
    {"aCaixaCgr_Res", "Resumo Diário", "RCGREV", "MnuVdCgrClick"},
    {"aCaixaCgr_Mov", "Movimento Diário", "MOVCGR", "MnuVdCgrClick"},
    {"aExpCgr", "Exportação", "@lista", nullptr},
    {"aExpCgr_Dados", "Dados", "EXPCGR", "MnuVdCgrClick"},
    {"aExpCgr_Estoque", "Estoque", "EXPCGR", "MnuExpCgrClick"},
    {"aExpCgr_Vendas", "Vendas", "EXPVDCG", "MnuExpVdCgClick"},
    {"aExpCgr_nvcash", "NVCASH", "EXPVDCG", "MnuExpVCXClick"},
    {"aImpCgr", "Importação", "@lista", nullptr},
    {"aImpCgr_Dados", "Dados", "IMPDCGR", "MnuImpDADOSClick"},
    {"aImpCgr_Estoque", "Estoque", "IMPDCGR", "MnuImpFilClick"},
    {"aImpCgr_Vendas", "Vendas", "IMPCGR", "MnuImpCgrClick"},
    {"aImpCgr_nvcash", "NVCASH", "IMPCGR", "MnuImpCgrClick"},
    {"aImpCgr_XML", "XML Remessa", "IMPDCGR", "MnuCompraClick"},
    {"aZeraCgr", "Zera Congresso", "ZERACGR", "MnuZeraCgrClick"},
    {"aEtiqCgr", "Etiquetas", "ETIQCGR", "MnuEtiqCgrClick"},
    {"aListaProdCgr", "Produtos em Congresso", "LVCGR", "MnuLvExameClick"},
    {"aListaPrCgr", "Lista de Preços", "LPCGR", "MnuVdCgrClick"},
    {"aAVCgr", "Análise de Vendas", "AVCGR", nullptr},
    {"aAVCgr_Periodo", "Vendas por Período", nullptr, "MnuVdCgrClick"},
    {"aAVCgr_Produto", "Vendas por Produto", nullptr, "MnuVdCgrClick"},
    {"aAVCgr_Pgto", "Vendas por Forma Pgto", nullptr, "MnuVdCgrClick"},
    {"aAVCgr_Ranking", "Ranking por Produto", nullptr, "MnuVdCgrClick"},
    {"aAVCgr_Analise", "Análise de Congresso", nullptr, "MnuAnalCgrClick"},
    {"aCad_Clientes", "Clientes", "CADCLI", "CadCF"},
    {"aPedFil", "Pedidos Filial", "@lista", nullptr},
    {"aPedFil_ItSemPed", "Ítens sem Pedido", "ITPENDFIL", "MnuItPendClick"},
    {"aPedFil_Pedidos", "Pedidos", "CADPEDFIL", "EdPed"},
    {"aPedFil_Pendencias", "Pendências", "PENDFIL", "MnuPendFilClick"},
    {"aPedFil_BxPend", "Bx/Canc. Pendências", "BXFIL", "MnuBxFilClick"},
    {"aFil_Entrada", "Entrada", "TRANSFE", "MnuCompraClick"},
    {"aFil_Saida", "Saída", "TRANSFS", "Pedido"},
    {"aFil_ImpPed", "Importação Ped/Produtos", "IMPFIL", "MnuImpFilClick"},
    {"aDepF", "Depósito/Fulfillment", "DEPFECHADO", nullptr},
    {"aDepF_Remessa", "Remessa para Depósito", nullptr, "MnuRemDepClick"},
    {"aDepF_RetSimb", "Retorno Simbólico", nullptr, "MnuCompraClick"},
    {"aDepF_Retorno", "Retorno do Depósito", nullptr, "MnuCompraClick"},
    {"aCadFil", "Filiais", "CADFIL", "MnuFilialClick"},
    {"aSite_Orc", "Orçamentos", "ORCSITE", "EdPed"},
    {"aSite_AtPed", "Atendimento", "ATORCSITE", "MnuAtPedClick"},
    {"aSite_integracao", "Integração", "INTSITE", "MnuIntSiteClick"},
    {"aSite_Rec", "Aut/Conf Recebimento", "BXRECSITE", "MnuBxRecSiteClick"},
    {"aSite_TrocaFpg", "Troca Forma Pagto", "TROCAFPG", "MnuTrocaFPGClick"},
    {"aSite_AltPed", "Altera Pedidos", "ALTSITE", "MnuAltSiteClick"},
    {"aSite_EV", "Estante Virtual", "EVIRTUAL", nullptr},
    {"aSiteEv_CargaAcervo", "Importação/Checagem Acervo", nullptr, "MnuCargaEVClick"},
    {"aSiteEV_Exp", "Exportação Acervo/Estoque", nullptr, "MnuExpEstEVClick"},
    {"aSiteEV_ImpPed", " Importação Vendas EV", nullptr, "MnuImpPedEVClick"},
    {"aSiteEV_Rastreio", "Rastreio em Lote EV", nullptr, "MnuRastreioEVClick"},
    {"aSiteEv_CadLv", "Cadastro Livros Usados", nullptr, "MnuCadEvClick"},
    {"aSiteEV_Estantes", "Especialidades/Estantes", nullptr, "MnuEstantesEVClick"},
    {"aSiteEV_Conservacao", "Conservação de Usados", nullptr, "MnuConservacaoEVClick"},
    {"aSiteEV_Editoras", "Editoras Estante Virtual", nullptr, "MnuEditorasEVClick"},
    {"aSiteEV_ImpUsados", "Importação de Usados", nullptr, "MnuImpUsadosClick"},
    {"aSite_FinSite", "Envio/Entrega", "FINSITE", "MnuFinSiteClick"},
    {"aSite_Pendencias", "Pendências", "PENDSITE", "MnuPendSiteClick"},
    {"aAdm_Caixa", "Rotinas Caixa", "ROTCX", nullptr},
    {"aAdm_Cx_Fecha", "Fechamento de Caixa", nullptr, "mnuFechaCaixaClick"},
    {"aAdm_Cx_Sangria", "Sangria", nullptr, "mnuSangriaClick"},
    {"aAdm_Cx_Suprimento", "Suprimento", nullptr, "mnuSuprimentoClick"},
    {"aAdm_Cx_DevDinheiro", "Estorno/Dev Dinheiro", nullptr, "MnuDevDinheiroClick"},
    {"aAdm_Fin", "Rotinas Financeiras", "FIN", nullptr},
    {"aAdm_Fin_BxTit", "Baixa Títulos em Carteira", nullptr, "MnuFinBxClick"},
    {"aAdm_Fin_BxBol", "Baixa de Boletos", nullptr, "MnuFinBxBlClick"},
    {"aAdm_Fin_IncMov", "Inclusão Mov Financeira", nullptr, "MnuFinIncClick"},
    {"aAdm_Fin_ConsRec", "Consulta Recibos", nullptr, "MnuConsRecClick"},
    {"aAdm_Fin_AltDtVcto", "Altera Data Vencimento", nullptr, "MnuAltVctClick"},
    {"aAdm_Fin_CredCl", "Crédito Clientes", nullptr, "MnuCredCLClick"},
    {"aAdm_AltFpg", "Altera Forma Rec/Pagto", "ALTVENDA", "MnuAltVendaClick"},
    {"aAdm_CancPed", "Cancelamento Pedidos", "CANCNF", "MnuCancNFClick"},
    {"aAdm_OutrasOp", "Outras Operações", "OES", nullptr},
    {"aAdm_Ou_EntrManual", "Entrada Produtos Manual", nullptr, "ESProd"},
    {"aAdm_Ou_Saida", "Saída de Produtos", nullptr, "ESProd"},
    {"aAdm_Ou_EntradaXML", "Entrada Produtos via XML", nullptr, "MnuCompraClick"},
    {"aAdm_OU_Complementar", "NFe Complementar", nullptr, "MnuCompraClick"},
    {"aAdm_Fin_Doacao", "Doação", nullptr, "MnuDoacaoClick"},
    {"aAdm_NFPos", "Nota Fiscal Posterior", "NFP", "MnuNFPClick"},
    {"aAdm_Boletos", "Boletos", "BOL", nullptr},
    {"aAdm_Bol_Geral", "Geral", nullptr, "MnuBolClick"},
    {"aAdm_Bol_Retorno", "Retorno", nullptr, "MnuRetBolCredClick"},
    {"aAdm_Bol_Avulso", "Avulso", nullptr, "MnuBolAvClick"},
    {"aAdm_Bol_Remessa", "Remessa", nullptr, "MnuRemessaClick"},
    {"aAdm_Bol_Listagem", "Listagem", nullptr, "MnuListaBolClick"},
    {"aAdm_Bol_Cancela", "Cancelamento", nullptr, "MnuCancBolAvClick"},
    {"aAdm_Bol_RemAvulsa", "Remessa Avulsa", nullptr, "MnuRemAvulsaClick"},
    {"aAdm_Moedas", "Tabela Moedas", "DOLAR", "MnuDolarClick"},
    {"aAdm_AjEst", "Ajuste de Estoque", "AJEST", "MnuAjEstClick"},
    {"aAdm_Invoices", "Invoices", "INVOICE", "MnuInvoiceClick"},
    {"aAdm_DFe", "Doc Fiscais Eletrônicos", "NFE", nullptr},
    {"aAdm_Dfe_Status", "Status do Serviço NFe/NFCe", nullptr, "MnuConsStatusClick"},
    {"aAdm_Dfe_Consulta", "Consulta NFe/NFCe", nullptr, "MnuConsNFeClick"},
    {"aAdm_Dfe_Cancelar", "Cancelar NFe/NFCe/Sat", nullptr, "MnuCancNFeClick"},
    {"aAdm_Dfe_CancExt", "Canc. Extemporâneo NFe", nullptr, "MnuCancNFeClick"},
    {"aAdm_Dfe_FSDA", "Enviar NFCe off-line para SEFAZ", nullptr, "MnuContNFeClick"},
    {"aAdm_Dfe_Inutilizar", "Inutilizar NFe/NFCe", nullptr, "MnuInutNFeClick"},
    {"aAdm_Dfe_NaoAut", "Notas Não Autorizadas", nullptr, "MnuNFeNaoAutClick"},
    {"aAdm_Dfe_Carta", "Carta de Correção", nullptr, "MnuCartaNFeClick"},
    {"aAdm_Dfe_ChaveNFe", "Inclusão de Chave NFe", nullptr, "MnuChaveAcessoClick"},
    {"aAdm_Dfe_NFSubstCupom", "NFe Substitutiva Cupom", nullptr, "MnuSubstCFClick"},
    {"aAdm_Dfe_EstornoNFe", "Estorno/Ajuste NFe", nullptr, "EstornoDevoluoNFe1Click"},
    {"aAdm_Dir", "Direitos Autorais", "@nunca", nullptr},
    {"aAdm_Dir_Autores", "Autores", nullptr, "MnuDirAutoresClick"},
    {"aAdm_Dir_Contratos", "Contratos", nullptr, "MnuDirLivrosClick"},
    {"aAdm_Dir_Demo", "Demonstrativo", nullptr, "MnuDirDemoClick"},
    {"aAdm_Dir_Mov", "Movimentação", nullptr, "MnuDirDemoClick"},
    {"aAdm_Dir_Recibos", "Recibos", nullptr, "MnuDirDemoClick"},
    {"aCad_Lv", "Livros", "CADLIV", "BtnCadLvClick"},
    {"aCad_Prod", "Produtos", "@nunca", "MnuCadProdClick"},
    {"aCad_Status", "Status", "STATUS", "MnuESB"},
    {"aCad_Espec", "Especialidades", "ESPEC", "MnuESB"},
    {"aCad_Secao", "Seção", "CADSECAO", "MnuESB"},
    {"aCad_Transp", "Transportadoras", "TRANSP", "MnuTranspClick"},
    {"aCad_TpProd", "Tipo de Produto", "TIPO_PRODUTO", "MnuTipoProdClick"},
    {"aCad_TpCli", "Tipo de Cliente", "TIPO_CLIENTE", "MnuESB"},
    {"aCad_Fpg", "Formas de Pagto", "FPGTO", "MnuFPgtoClick"},
    {"aCad_Vendedores", "Vendedores", "VENDEDORES", "MnuVendedoresClick"},
    {"aCad_ICMS", "ICMS", "ICMS", "MnuICMSClick"},
    {"aCad_Bancos", "Bancos", "BANCOS", "MnuESB"},
    {"aCad_Feriados", "Feriados", "FERIADOS", "MnuFeriadosClick"},
    {"aCad_Conta", "Conta Corrente", "CONTAS", "MnuContaClick"},
    {"aCad_LvAtivo", "Prod Ativo/Inativo", "LV_ATIVO", "MnuLvAtivoClick"},
    {"aCad_Series", "Séries/Turmas", "SERIE", "MnuCadSeriesClick"},
    {"aRel_Cadastros", "Cadastros", "CAD", "MnuCadClick"},
    {"aRel_MalaDir", "Mala Direta", "MALADIR", "MnuMalaDirClick"},
    {"aRel_AnaliseCompras", "Análise de Compras", "@lista", nullptr},
    {"aRel_AC_PedxRec", "Dif Pedido x Recebido", "DIFPED", "MnuDifPedClick"},
    {"aRel_AC_ListaEd", "Lista de Editoras", "LISTAED", "MnuListaEdClick"},
    {"aRel_Auditoria", "Auditoria", "AUDITORIA", "MnuAuditoriaClick"},
    {"aRel_Listagem", "Listagem", "LISTLV", "MnuListLvClick"},
    {"aRel_Fiscais", "Relatórios Fiscais", "RELFISC", nullptr},
    {"aRel_RF_NotasSaida", "Notas de Saída", nullptr, "RelFisc"},
    {"aRel_RF_NotasEntrada", "Notas de Entrada", nullptr, "RelFisc"},
    {"aRel_RF_VendasUF", "Vendas por Estado", nullptr, "RelFisc"},
    {"aRel_RF_VendasCFOP", "Vendas por CFOP", nullptr, "RelFisc"},
    {"aRel_RF_ComprasCFOP", "Compras por CFOP", nullptr, "RelFisc"},
    {"aRel_RF_NFOp", "Notas por Operação", nullptr, "RelFisc"},
    {"aRel_RF_Canceladas", "Notas Canceladas", nullptr, "RelFisc"},
    {"aRel_RF_Emitidas", "Notas Emitidas", nullptr, "RelFisc"},
    {"aRel_RF_Todas", "Todas as Operações", nullptr, "RelFisc"},
    {"aRel_RF_ResGIA", "Resumo para GIA", nullptr, "MnuResGiaClick"},
    {"aRel_RF_ExpCtbl", "Exportação de Dados", nullptr, "MnuExpCtblClick"},
    {"aRel_MovCx", "Caixa", "@lista", nullptr},
    {"aRel_Cx_Fechamento", "Fechamento de Caixa", "RESD", "MnuFechamClick"},
    {"aRel_Cx_MovDiario", "Movimento Diário", "MOVD", "mnuMovDClick"},
    {"aRel_Cx_MapaVd", "Mapa de Vendas", "SANGRIA", "MnuMapaVndClick"},
    {"aRel_Cx_Cheques", "Cheques", "RESD", "MnuCxChequesClick"},
    {"aRel_Cx_Auditoria", "Auditoria", "RESD", "MnuCxChequesClick"},
    {"aRel_Cx_ResMovDiario", "Resumo do Mov Diário", "RESD", "MnuResMovDiarioClick"},
    {"aRel_Cobranca", "Cobrança", "@lista", nullptr},
    {"aRel_Fin_ContasRec", "Contas a Receber", "CREC", "MnuCRecClick"},
    {"aRel_Fin_Carta", "Carta de Cobrança", "CARTA", "MnuCartaClick"},
    {"aRel_Fin_SaldoCli", "Saldo por Cliente", "SDOCLI", "MnuSdoCliClick"},
    {"aRel_Fin_ChequesPre", "Cheques Pré Datados", "CREC", "MnuChequesClick"},
    {"aRel_Vendas", "Análise de Vendas", "@lista", nullptr},
    {"aRel_AV_Periodo", "Vendas por Período", "AVPER", "MnuAVPerClick"},
    {"aRel_AV_Produto", "Vendas por Produto", "AVPROD", "MnuAVProdClick"},
    {"aRel_AV_Cliente", "Vendas por Cliente", "VENDASCLI", "MnuVdCliClick"},
    {"aRel_AV_Fpg", "Vendas por Forma Pagto", "AVFPG", "MnuAVFpgClick"},
    {"aRel_AV_Secao", "Vendas por Seção", "VDSECAO", "MnuVdsecaoClick"},
    {"aRel_AV_Pais", "Vendas por País", "VENDASPAIS", "MnuVendasPaisClick"},
    {"aRel_Ranking", "Ranking", "@lista", nullptr},
    {"aRel_Rk_Produtos", "Produtos", "AVRANKING", "MnuAVRankingClick"},
    {"aRel_Rk_Clientes", "Clientes", "RVCLI", "MnuRankClClick"},
    {"aRel_Rk_Editora", "Editoras", "RANKED", "MnuRankedClick"},
    {"aRel_HistVendas", "Histórico de Vendas", "@lista", nullptr},
    {"aRel_Hist_Produtos", "Produtos", "HISTLV", "MnuHistLvClick"},
    {"aRel_Hist_Clientes", "Clientes", "HISTCLI", "MnuHistCliClick"},
    {"aRel_Hist_Vendas", "Vendas", "HISTVD", "MnuHistCliClick"},
    {"aRel_ComVd", "Comissões", "@lista", nullptr},
    {"aRel_Com_Vend", "Comissão por Vendedor", "AVCOMISS", "MnuAVComissClick"},
    {"aRel_Com_Vendas", "Vendas por Vendedor", "AVVEND", "MnuAVVendClick"},
    {"aRel_Com_Clientes", "Clientes por Vendedor", "CLIPVEND", "MnuClipVendClick"},
    {"aRel_Com_Resumo", "Resumo de Comissão", "AVRES", "MnuAVResClick"},
    {"aRel_VdEscola", "Vendas por Escola", "VDESCOLA", nullptr},
    {"aRel_Esc_Resumo", "Resumo por Escola", nullptr, "MnuVdEscolaClick"},
    {"aRel_Esc_Secao", "Seção", nullptr, "MnuVdEscolaClick"},
    {"aRel_Esc_Fpg", "Forma de Pagto", nullptr, "MnuVdEscolaClick"},
    {"aRel_Esc_Periodo", "Período", nullptr, "MnuVdEscolaClick"},
    {"aRel_Esc_Editora", "Editora/Produto", nullptr, "MnuVdEscolaClick"},
    {"aRel_Esc_Desconto", "Faixa de Desconto", nullptr, "MnuVdEscolaClick"},
    {"aRel_Esc_Alunos", "Alunos", nullptr, "MnuVdEscolaClick"},
    {"aRel_Esc_Auditoria", "Auditoria por Escola", nullptr, "MnuVdEscolaClick"},
    {"aRel_Esc_Detalhado", "Detalhado por Escola", nullptr, "MnuVdEscolaClick"},
    {"aRel_Esc_Demonstrativo", "Demonstrativo", nullptr, "MnuVdEscolaClick"},
    {"aRel_CpxVd", "Compras x Vendas", "CPVD", "MnuCPVDClick"},
    {"aRel_Margem", "Margem Bruta", "RELMARGEM", "MnuMargemBrutaClick"},
    {"aRel_Est", "Estoque", "@lista", nullptr},
    {"aRel_Est_Estoque", "Posição de Estoque", "ESTPOS", "MnuEstPosClick"},
    {"aRel_Est_Negativo", "Estoque Negativo", "ESTNEG", "MnuEstPosClick"},
    {"aRel_Est_Ajustes", "Ajustes Efetuados", "ESTAJ", "MnuEstAjClick"},
    {"aRel_Est_ListaPr", "Lista Preços do Estoque", "LPREST", "MnuLpEstClick"},
    {"aRel_Est_MovEst", "Movimentação Estoque", "MOVEST", "MnuMovEstClick"},
    {"aRel_Est_Inventario", "Inventário", "INVENT", "MnuInventClick"},
    {"aRel_Est_InvExCgr", "Inventário Exame/Congresso", "INVCLI", "MnuInvCliClick"},
    {"aRel_Est_Minimo", "Estoque Mínimo", "ESTMIN", "MnuLpEstClick"},
    {"aRel_Est_Promocao", "Produtos em Promoção", "ESTPROM", "MnuLpEstClick"},
    {"aRel_Est_Disponivel", "Est Disponível (Sem Reserva)", "ESTDISP", "MnuLpEstClick"},
    {"aRel_Est_Envelhecimento", "Envelhecimento do Estoque", "ENVESTOQUE", "MnuEnvEstoqueClick"},
    {"aRel_ProdExame", "Exame/Consig", "LVEXAME", "MnuLvExameClick"},
    {"aRel_ProdRes", "Reservados", "LVRES", "MnuLvResClick"},
    {"aRel_ProdPedidos", "Prod Pedidos", "LVPED", "MnuLvPedClick"},
    {"aRel_ProdConsig", "Consignados", "LVCSG", "MnuLvCsgClick"},
    {"aRel_ProdOrc", "Prod Orçados", "CONSORC", "MnuConsOrcClick"},
    {"aUtil_Usuarios", "Usuários", "USUARIO", "MnuUsuariosClick"},
    {"aUtil_Suporte", "Rotinas de Suporte", "SQL_", nullptr},
    {"aUtil_Sup_RestNF", "Restaurar Controle NF", nullptr, "MnuRestCtrNFClick"},
    {"aUtil_Sup_RecSdo", "Recálculo de Saldo", nullptr, "MnuRSdLvClick"},
    {"aUtil_Sup_SubstItPed", "Substituição Item Pedido", nullptr, "MnuSubstLvClick"},
    {"aUtil_Sup_AjNeg", "Ajuste de Estoque Negativo", "ADMIN", "MnuAjNegClick"},
    {"aUtil_Sup_AudSdCli", "Auditoria Saldos Cliente", nullptr, "MnuAudSdCliClick"},
    {"aUtil_Sup_RecNF", "Recalcula NFe", "@suporte", "AlteraNFeClick"},
    {"aUtil_Sup_BookInfo", "Integração BookInfo", nullptr, "MnuBookInfoClick"},
    {"aUtil_Sup_AtSchemas", "Atualiza Schemas/Report", "@suporte", "mntAtualizarSchemaseReportClick"},
    {"aUtil_Sup_DesdMapa", "Desdobra Mapa Consignação", nullptr, "ShowModalClick"},
    {"aUtil_Sup_DownSat", "Download SAT", "@suporte", "mntDownloadSATClick"},
    {"aUtil_Sup_AudTpProd", "Auditoria Tipo Produto", nullptr, "MnuAudTpProdClick"},
    {"aUtil_SQL", "SQL", nullptr, "SQLClick"},
    {"aUtil_Sup_IncEscola", "Inclui Escola em Orçamento", nullptr, "MnuInc_EscolaClick"},
    {"aUtil_Sup_ImpNFe", "Imp Notas Emitidas", nullptr, "MnuImpNFEmitidasClick"},
    {"aUtil_Sup_DevExKW", "Dev Exame KW", nullptr, "MnuDevExKWClick"},
    {"aUtil_Esphera", "Integração Esphera", nullptr, "MnuEspheraClick"},
    {"aUtil_SQLSuporte", "SQL Suporte", "@suporte", "SQLClick"},
    {"aUtil_Balanco", "Balanço", "BALANCO", "MnuBalancoClick"},
    {"aUtil_Duplicidades", "Duplicidades", "DUPL", nullptr},
    {"aUtil_Dupl_Prod", "Produtos", nullptr, "MnuLvDuplClick"},
    {"aUtil_Dupl_AudProd", "Auditoria Produtos", nullptr, "MnuAudProdDuplClick"},
    {"aUtil_Dupl_Ed", "Editoras/Fornecedores", nullptr, "MnuEdDuplClick"},
    {"aUtil_Dupl_Cl", "Clientes", nullptr, "MnuCdDuplClick"},
    {"aUtil_AtPrOrc", "Atualiza Pr Orçamentos", "ATUALIZAPRORC", "MnuAtualizaProrcClick"},
    {"aUtil_TrocaVend", "Troca Vendedor", "TROCAVD", "MnuTrocaVendClick"},
    {"aUtil_TravaFiscal", "Trava Fiscal", "TRAVAFISCAL", "MnuTravaFiscalClick"},
    {"aUtil_Backup", "Backup", "BKP&@servidor", "MnuBackupClick"},
    {"aUtil_ExpExcel", "Exportação Dados > Excel", "EXPEXCEL", "MnuExportaoExcelClick"},
    {"aUtil_ConfigBol", "Configuração Boletos", "BOL", "MnuSetBolClick"},
    {"aUtil_FornExt", "Fornecedor On Line", "ORCSITE", "MnuFornExtClick"},
    {"aAssin_Assinatura", "Assinatura", nullptr, "MnuAssin_AssinClick"},
    {"aAssin_Fat", "&Faturamento", nullptr, "RotinaNova"},
    {"aAssin_Exped", "E&xpedição", nullptr, nullptr},
    {"aAssin_Exped_Novas", "&Novas", nullptr, "RotinaNova"},
    {"aAssin_Exped_Envio", "&Envio", nullptr, "RotinaNova"},
    {"aAssin_Exped_Rastreio", "&Rastreio", nullptr, "RotinaNova"},
    {"aAssin_Exped_Reenvio", "Reen&vio", nullptr, "RotinaNova"},
    {"aAssin_Renova", "Reno&vação", nullptr, "RotinaNova"},
    {"aAssin_Reneg", "Renegociação", nullptr, "MnuRenegCobrClick"},
    {"aAssin_CadCli", "Clientes", nullptr, "CadCF"},
    {"aAssin_Rel_HistProd", "Histórico do Produto", nullptr, "BtnFichaLvClick"},
    {"aAssin_Rel_VdProd", "Vendas por &Produto", nullptr, "RotinaNova"},
    {"aAssin_Rel_VdVendedor", " Vendas por &Vendedor", nullptr, "RotinaNova"},
    {"aAssin_Rel_Comissoes", "&Comissões de Venda", nullptr, "RotinaNova"},
    {"aAssin_Rel_Ticket", "&Ticket Médio", nullptr, "RotinaNova"},
    {"aAssin_Rel_Ranking", "&Ranking", nullptr, "MnuRankClClick"},
    {"a_TrocaUsuario", "Trocar Usuário", nullptr, "BtnSenhaClick"},
    {"a_AtCadLv", "Atualização Cad Livros", nullptr, "MnuImpAutClick"},
    {"a_AtVersao", "Atualização de Versão", "IMPNVPLUS", "MnuAtVersaoClick"},
    {"a_HistVersao", "Histórico de Versões", nullptr, "MnuHistVerClick"},
    {"a_Sobre", "Sobre", nullptr, "MnuSobreClick"},
    {"a_Sair", "Sair do Sistema", nullptr, "BtnSairClick"},
    {"a_PrmEmpresa", "Parâmetros Empresa", "PARAM", "mntParametrosEmpresaClick"},
    {"a_PrmMaquina", "Parâmetros Máquina", "PARAM_MAQUINA", "mntParametrosMaquinaClick"},
    {"a_EmailUs", "Email Usuário", "PERFIL", "MnuPerfilClick"},
    {"aUtil_Senhas", "Troca de Senha", "NSENHA", "MnuSenhasClick"},
};

// The action bars of the ribbon, one group each, in the order the groups show on
// their page; a drop-down's list follows it in brackets.
const BarraRibbon BarrasRibbon[] = {
    {1, "RVendas", "RVendas_Op", "Operações",
     "aPesquisa aVenda aOrcamento aExame aReserva[aReserva_Cad aReserva_At aReserva_Bx] "
     "aDevTroca[aDev_Consumidor aDev_Venda aDev_Exame aDev_SimbExame] aVdExame aEF[aEF_Venda "
     "aEF_Remessa aEF_Listagem aEF_Baixa aEF_Troca] aListas aExped[aExped_Apanha aExped_PedxRec "
     "aExped_SepCli aExped_SepProd aExped_SepPed aExped_ConfPed aExped_AtPed aExped_EtiqPlan "
     "aExped_AudSep aExped_RecLocal aExped_Apostilas aExped_EtiqCorreios]"},
    {2, "RVendas", "RVendas_Cad", "Cadastro",
     "aVendaCli"},
    {3, "RVendas", "RVendas_Rel", "Relatórios",
     "aHistCliente aHistProduto aNFPed aNovidades"},
    {4, "RCompras", "RCompras_Op", "Operações",
     "aCompra aConsignacao aAcertoConsig aDevCp[aDevCp_DevCompra aDevCp_DevConsig "
     "aDevCp_AltDevFF] aPedFF[aPedFF_ItSemPed aPedFF_Pedidos aPedFF_BxCanc aPedFF_DevSimb "
     "aPedFF_RepEstoque aPedFF_PendFF aPedFF_RelPendEditora aPedFF_RelPendEscola] "
     "aEtiqFF[aEtiqFF_EProdutos aEtiqFF_Deskjet aEtiqFF_Termicas] aLocalPeso"},
    {5, "RCompras", "RCompras_Cad", "Cadastro",
     "aCadFF"},
    {6, "RCompras", "RCompras_Rel", "Relatórios",
     "aHistFF aHistProduto aNFPed"},
    {7, "RCrediario", "RCrediario_Op", "Operações",
     "aVendaCred aRemBolCred[aRemBolCred_Parcelas aRemBolCred_Geral aRemBolCred_Carnes "
     "aRemBolCred_Avulsos aRemBolCred_Canc] aRemCobranca[aRemCobr_Remessa aRemCobr_Bx "
     "aRemCobr_Plan] aRetBolCred aRetCobranca aDoacaoVend aComVendedor[aComVd_ComVd "
     "aComVd_Resumo aComVd_RelVendas aComVd_ResVendas] aReneg aCred_Cobranca[aCred_CadAtt "
     "aCred_Vinculacao aCred_CobrAtt aCred_Bonificacao aCred_AjustesCobr]"},
    {8, "RCrediario", "RCrediario_Cad", "Cadastro",
     "aCredCli"},
    {9, "RCrediario", "RCrediario_Rel", "Relatórios",
     "aHistCliente aRelEscolaCred aMalaDirCred aNFPed aCred_Recebimentos"},
    {10, "RCongressos", "RCongressos_Op", "Operações",
     "aEnvioProd aRetProdutos aVendasCgr aNFPosCgr aAuditoriaCgr aCaixaCgr[aCaixaCgr_Res "
     "aCaixaCgr_Mov] aExpCgr[aExpCgr_Dados aExpCgr_Estoque aExpCgr_Vendas aExpCgr_nvcash] "
     "aImpCgr[aImpCgr_Dados aImpCgr_Estoque aImpCgr_Vendas aImpCgr_nvcash aImpCgr_XML] aZeraCgr"},
    {12, "RCongressos", "RCongressos_Cad", "Cadastro",
     "aCad_Clientes"},
    {11, "RCongressos", "RCongressos_Rel", "Relatórios",
     "aEtiqCgr aListaProdCgr aListaPrCgr aAVCgr[aAVCgr_Periodo aAVCgr_Produto aAVCgr_Pgto "
     "aAVCgr_Ranking aAVCgr_Analise]"},
    {13, "RFiliais", "RFiliais_Op", "Operações",
     "aPedFil[aPedFil_ItSemPed aPedFil_Pedidos aPedFil_Pendencias aPedFil_BxPend] aFil_Entrada "
     "aFil_Saida aFil_ImpPed aDepF[aDepF_Remessa aDepF_RetSimb aDepF_Retorno]"},
    {14, "RFiliais", "RFiliais_Cad", "Cadastro",
     "aCadFil"},
    {15, "RFiliais", "RFiliais_Rel", "Relatórios",
     "aHistProduto aNFPed"},
    {16, "RSite", "RSite_Op", "Operações",
     "aSite_Orc aSite_AtPed aSite_integracao aSite_Rec aSite_TrocaFpg aSite_AltPed "
     "aSite_EV[aSiteEv_CargaAcervo aSiteEV_Exp aSiteEV_ImpPed aSiteEV_Rastreio aSiteEv_CadLv "
     "aSiteEV_Estantes aSiteEV_Conservacao aSiteEV_Editoras aSiteEV_ImpUsados] aSite_FinSite"},
    {17, "RSite", "RSite_Cad", "Cadastro",
     "aCad_Clientes"},
    {18, "RSite", "RSite_Rel", "Relatórios",
     "aSite_Pendencias aHistCliente aNFPed"},
    {19, "RAdmFin", "RAdmFin_Op", "Operações",
     "aAdm_Caixa[aAdm_Cx_Fecha aAdm_Cx_Sangria aAdm_Cx_Suprimento aAdm_Cx_DevDinheiro] "
     "aAdm_Fin[aAdm_Fin_BxTit aAdm_Fin_BxBol aAdm_Fin_IncMov aAdm_Fin_ConsRec aAdm_Fin_AltDtVcto "
     "aAdm_Fin_CredCl] aAdm_AltFpg aAdm_CancPed aAdm_OutrasOp[aAdm_Ou_EntrManual aAdm_Ou_Saida "
     "aAdm_Ou_EntradaXML aAdm_OU_Complementar aAdm_Fin_Doacao] aAdm_NFPos "
     "aAdm_Boletos[aAdm_Bol_Geral aAdm_Bol_Retorno aAdm_Bol_Avulso aAdm_Bol_Remessa "
     "aAdm_Bol_Listagem aAdm_Bol_Cancela aAdm_Bol_RemAvulsa] aAdm_Moedas aAdm_AjEst "
     "aAdm_Invoices aAdm_DFe[aAdm_Dfe_Status aAdm_Dfe_Consulta aAdm_Dfe_Cancelar "
     "aAdm_Dfe_CancExt aAdm_Dfe_FSDA aAdm_Dfe_Inutilizar aAdm_Dfe_NaoAut aAdm_Dfe_Carta "
     "aAdm_Dfe_ChaveNFe aAdm_Dfe_NFSubstCupom aAdm_Dfe_EstornoNFe] aReneg "
     "aAdm_Dir[aAdm_Dir_Autores aAdm_Dir_Contratos aAdm_Dir_Demo aAdm_Dir_Mov aAdm_Dir_Recibos]"},
    {20, "RCadastros", "RCadastro_Cad", "Cadastro",
     "aCad_Lv aCad_Prod aCad_Clientes aCadFF aCad_Status aCad_Espec aCad_Secao aCad_Transp "
     "aCad_TpProd aCad_TpCli aCad_Fpg aCad_Vendedores aCad_ICMS aCad_Bancos aCad_Feriados "
     "aCad_Conta aCad_LvAtivo aCad_Series"},
    {24, "RConsRel", "RConsRel_Est", "Estoque",
     "aRel_Est[aRel_Est_Estoque aRel_Est_Negativo aRel_Est_Ajustes aRel_Est_ListaPr "
     "aRel_Est_MovEst aRel_Est_Inventario aRel_Est_InvExCgr aRel_Est_Minimo aRel_Est_Promocao "
     "aRel_Est_Disponivel aRel_Est_Envelhecimento] aRel_ProdExame aRel_ProdRes aRel_ProdPedidos "
     "aRel_ProdConsig aRel_ProdOrc"},
    {23, "RConsRel", "RConsRel_Vendas", "Análise de Vendas",
     "aRel_Vendas[aRel_AV_Periodo aRel_AV_Produto aRel_AV_Cliente aRel_AV_Fpg aRel_AV_Secao "
     "aRel_AV_Pais] aRel_Ranking[aRel_Rk_Produtos aRel_Rk_Clientes aRel_Rk_Editora] "
     "aRel_HistVendas[aRel_Hist_Produtos aRel_Hist_Clientes aRel_Hist_Vendas] "
     "aRel_ComVd[aRel_Com_Vend aRel_Com_Vendas aRel_Com_Clientes aRel_Com_Resumo] "
     "aRel_VdEscola[aRel_Esc_Resumo aRel_Esc_Secao aRel_Esc_Fpg aRel_Esc_Periodo "
     "aRel_Esc_Editora aRel_Esc_Desconto aRel_Esc_Alunos aRel_Esc_Auditoria aRel_Esc_Detalhado "
     "aRel_Esc_Demonstrativo] aRel_CpxVd aRel_Margem"},
    {22, "RConsRel", "RConsRel_Fin", "Financeiro",
     "aRel_MovCx[aRel_Cx_Fechamento aRel_Cx_MovDiario aRel_Cx_MapaVd aRel_Cx_Cheques "
     "aRel_Cx_Auditoria aRel_Cx_ResMovDiario] aRel_Cobranca[aRel_Fin_ContasRec aRel_Fin_Carta "
     "aRel_Fin_SaldoCli aRel_Fin_ChequesPre]"},
    {21, "RConsRel", "RConsRel_Geral", "Diversos",
     "aHistProduto aHistCliente aHistFF aNFPed aRel_Cadastros aRel_MalaDir "
     "aRel_AnaliseCompras[aRel_AC_PedxRec aRel_AC_ListaEd] aRel_Auditoria aRel_Listagem "
     "aNovidades aRel_Fiscais[aRel_RF_NotasSaida aRel_RF_NotasEntrada aRel_RF_VendasUF "
     "aRel_RF_VendasCFOP aRel_RF_ComprasCFOP aRel_RF_NFOp aRel_RF_Canceladas aRel_RF_Emitidas "
     "aRel_RF_Todas aRel_RF_ResGIA aRel_RF_ExpCtbl]"},
    {25, "RUtil", "RUtil_Op", "Operações",
     "aUtil_Usuarios aUtil_Suporte[aUtil_Sup_RestNF aUtil_Sup_RecSdo aUtil_Sup_SubstItPed "
     "aUtil_Sup_AjNeg aUtil_Sup_AudSdCli aUtil_Sup_RecNF aUtil_Sup_BookInfo aUtil_Sup_AtSchemas "
     "aUtil_Sup_DesdMapa aUtil_Sup_DownSat aUtil_Sup_AudTpProd aUtil_SQL aUtil_Sup_IncEscola "
     "aUtil_Sup_ImpNFe aUtil_Sup_DevExKW aUtil_Esphera] aUtil_SQLSuporte aUtil_Balanco "
     "aUtil_Duplicidades[aUtil_Dupl_Prod aUtil_Dupl_AudProd aUtil_Dupl_Ed aUtil_Dupl_Cl] "
     "aUtil_AtPrOrc aUtil_TrocaVend aUtil_TravaFiscal aUtil_Backup aUtil_ExpExcel "
     "aUtil_ConfigBol aUtil_FornExt"},
    {26, "RAssinaturas", "RAssinaturas_Op", "Operações",
     "aAssin_Assinatura aAssin_Fat aAssin_Exped[aAssin_Exped_Novas aAssin_Exped_Envio "
     "aAssin_Exped_Rastreio aAssin_Exped_Reenvio] aAssin_Renova aAssin_Reneg"},
    {27, "RAssinaturas", "RAssinaturas_Cad", "Cadastro",
     "aAssin_CadCli"},
    {28, "RAssinaturas", "RAssinaturas_Rel", "Relatórios",
     "aAssin_Rel_HistProd aAssin_Rel_VdProd aAssin_Rel_VdVendedor aAssin_Rel_Comissoes "
     "aAssin_Rel_Ticket aAssin_Rel_Ranking"},
};


// --- The tables read once -------------------------------------------------------

QString textoCfgMenu(const char* s)
{
    // A null pointer of the tables becomes an empty text, which Permite reads as "no rule". UTF-8
    // is needed for the accented captions; names and handlers are plain ASCII and go through
    // fromLatin1 elsewhere.
    return s ? QString::fromUtf8(s) : QString();
}

// One entry of a bar after its text has been read: the action's name and, for a drop-down, the
// names in its brackets. disparo() uses the list to hand the drop-down's rules down, criaRibbon to
// build the widgets.
struct ItemBarra {
    // Must be the name of a row of AcoesRibbon: criaRibbon uses the action found under it without
    // testing for null.
    QString acao;
    QStringList lista; // the drop-down's list
    // True when the brackets held some text. criaRibbon goes by this flag, not by the list, to
    // choose between a drop-down and a plain button.
    bool suspensa = false;
};

// A row of BarrasRibbon with its entries split up. def points into the constant table, so it stays
// valid for the whole run and the captions need no copy.
struct BarraLida {
    const BarraRibbon* def;
    std::vector<ItemBarra> itens;
};

// Splits the entry texts of the bars on the first call and keeps the result for the run. Both the
// rule index and the ribbon builder read it, so the lists the user sees and the lists whose rules
// are enforced come from the same text.
const std::vector<BarraLida>& barras()
{
    static const std::vector<BarraLida> lidas = [] {
        std::vector<BarraLida> r;
        // Matches a name with its optional bracketed list in one go. From
        // "aDevTroca[aDev_Consumidor aDev_Venda] aVdExame" it gives two matches: aDevTroca with
        // the list text "aDev_Consumidor aDev_Venda", and aVdExame with no list. Since the bracket
        // is taken together with the name, the names inside it do not come out as entries of the
        // bar.
        static const QRegularExpression item(QStringLiteral("(\\w+)(?:\\[([^\\]]*)\\])?"));
        for (const BarraRibbon& b : BarrasRibbon) {
            // The braces give the row and an empty entry list; the loop below appends in text
            // order, which is the order in which the group lays its entries out.
            BarraLida lida{&b, {}};
            auto it = item.globalMatch(QString::fromLatin1(b.entradas));
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                ItemBarra i;
                i.acao = m.captured(1);
                // capturedLength gives 0 for a group that took no part in the match, so a plain
                // entry comes out false without a separate test.
                i.suspensa = m.capturedLength(2) > 0;
                // SkipEmptyParts matters for a plain entry: its captured text is empty, and a
                // plain split would return one empty name instead of an empty list. It also
                // tolerates doubled spaces where the texts are broken over several source lines.
                i.lista = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                lida.itens.push_back(i);
            }
            r.push_back(std::move(lida));
        }
        return r;
    }();
    return lidas;
}

// --- What the rules read ------------------------------------------------------------

// A column of the workstation row; nothing when the workstation has no row.
QVariant valorCfg(const char* campo)
{
    // The query is read as it stands and is not opened here, unlike Base in codigoInstalacao. A
    // closed or empty one gives an invalid QVariant, so the callers pass the result through
    // db::Field::toInt or toBool before using it.
    db::Query& cfg = DM->CFG;
    if (!cfg.active() || cfg.isEmpty())
        return {};
    return cfg.fieldByName(QString::fromLatin1(campo)).value();
}

QString nomeEmpresa()
{
    // Gives an empty text when the company dataset is closed or has no row, so a title can be set
    // before the company is known. MenuAntigo puts the name in the window title, MenuNovo in the
    // caption of the ribbon.
    db::DataSet& empr = DM->Empr;
    if (!empr.active() || empr.isEmpty())
        return {};
    return empr.fieldByName(QStringLiteral("NOME")).asString();
}

QString codigoInstalacao()
{
    // Opens the query on first need, because a rule can ask for the code before other code has
    // read that row.
    db::Query& base = DM->Base;
    if (!base.active())
        base.open();
    // The code is compared as a whole text, so "1106" does not satisfy "@codigo1". The trim
    // removes padding around the stored value, which would make an equal code look different.
    return base.isEmpty() ? QString() : base.fieldByName(QStringLiteral("CODIGO")).asString().trimmed();
}

// Answers one term of a rule. A term without '@' is the name of a right and is asked of
// TFrmSenha::Ativo; one with '@' is a test built in here; a leading '!' turns the answer round. In
// installation 1106, "!@codigo1106" loses its '!', finds the code equal and returns false, while
// "@codigo1106" returns true: MnuApanha2 hides where MnuApanha shows, and the other way round
// elsewhere.
bool condicao(QString termo)
{
    // The '!' must go before the '@' is looked for, or a negated built-in test would be taken for
    // the name of a right. termo is a copy, so removing the sign leaves the caller's text alone.
    const bool nega = termo.startsWith(QLatin1Char('!'));
    if (nega)
        termo.remove(0, 1);
    bool v = false;
    if (!termo.startsWith(QLatin1Char('@'))) {
        // Asked afresh on each call and not cached, so a change of user counts at the next
        // evaluation without rebuilding the index.
        v = TFrmSenha::Ativo(termo);
    } else if (termo == QLatin1String("@suporte")) {
        // Depends on who is logged in at the moment of the call, so an entry shown to a support
        // user is refused when another user fires it later.
        v = EhUsuarioSuporte(principal().vUsuario);
    } else if (termo == QLatin1String("@fatconf")) {
        // Needs an open dataset with a row; without them the answer is false and the entries
        // asking "@fatconf" stay away.
        db::DataSet& empr = DM->Empr;
        v = empr.active() && !empr.isEmpty() && empr.fieldByName(QStringLiteral("FATCONF")).asBoolean();
    } else if (termo == QLatin1String("@servidor")) {
        // The backup is the server database's: the embedded file has none.
        v = DM->connection().backend() == db::Backend::PostgreSQL;
    } else if (termo == QLatin1String("@codigo1106")) {
        // Equality on the trimmed code. MnuApanha and aExped_SepCli ask this term as it stands;
        // MnuApanha2, aExped_Apanha and aExped_SepProd ask its negation.
        v = codigoInstalacao() == QLatin1String("1106");
    } else if (termo == QLatin1String("@codigo1")) {
        v = codigoInstalacao() == QLatin1String("1");
    } else if (termo == QLatin1String("@lista")) {
        // This makes the rule harmless wherever Permite meets it: MenuNovo leaves "@lista" out of
        // its first pass and judges it by the list in its second, and disparo() does not record it
        // at all.
        v = true; // decided once the drop-down's list is known
    } else {
        // The last branch serves "@nunca" and catches misspelt terms. With assertions compiled in,
        // an unknown '@' name stops the program and shows the term; without them it counts as
        // false, so the entry stays hidden. A new built-in test therefore needs its branch above
        // this one.
        Q_ASSERT_X(termo == QLatin1String("@nunca"), "MenuPrincipal::Permite", qPrintable(termo));
        v = false;
    }
    // The sign is applied once, after the branches, so it works alike for rights and for built-in
    // tests.
    return nega ? !v : v;
}

// --- Running a command --------------------------------------------------------------

QString& remetenteAtual()
{
    // Name of the entry whose command is running, empty while none runs. dispara is the one
    // writer; remetente() hands the value to the handlers and to PermiteComando. Being a static
    // inside a function, it exists from the first use, whatever the order in which other globals
    // are built.
    static QString r;
    return r;
}

// The commands are registered by the name of the entry that fires them; a handler
// registered under its own name serves every entry bound to it. Neither opens the
// placeholder of the entry's screen.
void dispara(const QString& entrada, const char* manipulador)
{
    // Puts the former sender back when dispara ends, also when the command throws. A command can
    // fire another entry before it returns: with MnuVCli running, firing MnuPesq stores "MnuVCli"
    // in anterior, sets "MnuPesq", and on return the rest of the first command sees "MnuVCli"
    // again.
    struct Remetente {
        QString anterior;
        ~Remetente() { remetenteAtual() = anterior; }
    } volta{remetenteAtual()};
    // Must come after volta has copied the old value and before the command runs. Handlers shared
    // by many entries, such as Pedido or MnuVdCgrClick, learn from it which one was fired, and
    // PermiteComando uses it to pick the rules that apply.
    remetenteAtual() = entrada;
    const QString handler = QString::fromLatin1(manipulador);
    // A command registered under the entry's own name wins; the handler's name is used when it
    // alone is registered. Say MnuVCli is fired and just "Pedido" is registered: "Pedido" is run
    // while remetente() still answers "MnuVCli". When neither is registered the entry's name is
    // passed on.
    const bool doManipulador = !comando(entrada) && comando(handler);
    // The screen is looked up by the handler in both cases, because telaDoComando knows handlers
    // and not entries.
    executaComando(doManipulador ? handler : entrada, telaDoComando(handler));
}

// The width a tool button needs to show its caption whole.
int larguraLegenda(const QToolButton& b)
{
    // Measures with TextShowMnemonic so that the '&' of the caption is not counted as a letter. A
    // text 60 pixels wide with a frame of 2 gives 60 + 4 + 2 = 66. The caption must already be set
    // on the button, since the text is read from it.
    const int moldura = b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &b);
    return b.fontMetrics().size(Qt::TextShowMnemonic, b.text()).width() + 2 * moldura + 2;
}

// Wraps a surface in a toolbar that the user can neither move, float nor close, and docks it at
// the top of the window. The caller gets the toolbar, because hiding or deleting it hides or
// deletes the content as well; the builder shows and removes its surfaces that way.
QToolBar* barraFixa(QMainWindow& janela, const QString& nome, QWidget* conteudo)
{
    auto* barra = new QToolBar(&janela);
    barra->setObjectName(nome);
    barra->setMovable(false);
    barra->setFloatable(false);
    // The main window offers the toggle actions of its toolbars in its context menu; hiding this
    // one keeps the user from switching the bar off or bringing up the surface that was not
    // chosen.
    barra->toggleViewAction()->setVisible(false);
    barra->setContentsMargins(0, 0, 0, 0);
    // The toolbar takes ownership of the content. From here on the panel or the ribbon dies with
    // its bar and must not be deleted separately.
    barra->addWidget(conteudo);
    janela.addToolBar(Qt::TopToolBarArea, barra);
    return barra;
}

} // namespace

// Returns a copy, so the text a handler has taken stays the same even when the handler fires
// another entry and the sender changes underneath.
QString remetente()
{
    return remetenteAtual();
}

// Evaluates a rule of the tables for the current user. Terms joined by '|' need one true answer,
// terms joined by '&' need them all: "CADCLI|VENDCRED" passes with either right, "BKP&@servidor"
// needs the right and the server database. A rule uses one kind of sign; once a '|' is found the
// text is split by it alone, and an '&' would stay inside a term.
bool MenuPrincipal::Permite(const QString& regra)
{
    // Entries without a rule pass here; what still hides them is a refused menu or drop-down above
    // them.
    if (regra.isEmpty())
        return true;
    if (regra.contains(QLatin1Char('|'))) {
        // Stops at the first true term, so later rights are not asked for.
        for (const QString& t : regra.split(QLatin1Char('|'))) {
            if (condicao(t))
                return true;
        }
        return false;
    }
    // A rule of a single term also comes this way: split returns the whole text as one part, and
    // the answer is that of the term.
    for (const QString& t : regra.split(QLatin1Char('&'))) {
        if (!condicao(t))
            return false;
    }
    return true;
}

namespace {

// Entries whose firing asks a right that their surface does not: the ribbon keeps
// "Atualização Cad Livros" on every workstation, but it changes the catalog like its
// menu twin MnuImpAut.
const char* const RegrasDeDisparo[][2] = {
    {"a_AtCadLv", "IMPAUT"},
};

// The tables turned round for the checks made when a command is fired. It holds rule texts and not
// answers, so it can be built once and remain right when the user or the rights change.
struct Disparo {
    QHash<QString, QStringList> regras;    // every entry, with the rules that govern it
    QHash<QString, QStringList> entradas;  // handler -> its entries
};

// Builds the index on the first call, from the menu, then the buttons, then the ribbon. The rules
// of the ribbon actions must all be in before the lists are walked, because an entry takes over
// those of its drop-down. Entry names must differ between the three tables: insert would replace
// the rules of an equal name.
const Disparo& disparo()
{
    static const Disparo d = [] {
        Disparo r;
        // Sub-menus by name, filled in a pass of its own so that the climb below can follow pai
        // without depending on the order of the rows. Separators land here too, under "-", a name
        // no row uses as its parent.
        QHash<QString, const EntradaMenu*> menus;
        for (const EntradaMenu& e : MenuClassico) {
            if (!e.comando)
                menus.insert(QString::fromLatin1(e.nome), &e);
        }
        for (const EntradaMenu& e : MenuClassico) {
            const QString nome = QString::fromLatin1(e.nome);
            // Separators share one name and run nothing, so they have no rules to record.
            if (nome == QLatin1String("-"))
                continue;
            QStringList regras;
            // Collects the entry's own rule and those of the menus above it, from the inside out.
            // MnuCadRes has none, its menu MnuReserva gives "RESERVA" and Vendas gives "VENDAS",
            // so the list is RESERVA, VENDAS and both must hold. Firing thus asks what the user
            // would have to see to reach the item. The climb ends at a menu of the bar, whose pai
            // is null.
            for (const EntradaMenu* x = &e; x; x = x->pai ? menus.value(QString::fromLatin1(x->pai)) : nullptr) {
                if (x->regra)
                    regras << textoCfgMenu(x->regra);
            }
            // Recorded even when the list is empty: being a key of regras is how PermiteComando
            // tells the name of an entry from that of a handler.
            r.regras.insert(nome, regras);
            // Sub-menus have no handler and stay out of this side of the index. Several entries
            // may add themselves under the same handler.
            if (e.comando)
                r.entradas[QString::fromLatin1(e.comando)] << nome;
        }
        for (const BotaoBarra& b : BotoesBarra) {
            const QString nome = QString::fromLatin1(b.nome);
            // A button stands in no menu, so its own rule is the whole condition, or an empty list
            // when it has none, as for BtnSenha and BtnSair.
            r.regras.insert(nome, b.regra ? QStringList{textoCfgMenu(b.regra)} : QStringList{});
            r.entradas[QString::fromLatin1(b.comando)] << nome;
        }
        QHash<QString, QString> regraAcao;
        for (const AcaoRibbon& a : AcoesRibbon) {
            const QString nome = QString::fromLatin1(a.nome);
            const QString regra = textoCfgMenu(a.regra);
            regraAcao.insert(nome, regra);
            // "@lista" tells when a drop-down is worth showing and is not a right, so it is not
            // kept as a rule for firing. aDevTroca gets an empty list and hands nothing down; its
            // entries, such as aDev_Venda with "DVENDA", are judged by their own rules.
            r.regras.insert(nome, regra.isEmpty() || regra == QLatin1String("@lista") ? QStringList{}
                                                                                       : QStringList{regra});
            // Drop-downs that just open their list run nothing and get no place under a handler.
            // aReserva both has a list and runs Pedido, so it is recorded.
            if (a.comando)
                r.entradas[QString::fromLatin1(a.comando)] << nome;
        }
        // An entry of a drop-down list goes with its drop-down.
        for (const BarraLida& b : barras()) {
            for (const ItemBarra& i : b.itens) {
                // A copy and not a reference: r.regras[n] below may insert a key and make the hash
                // move its contents, which would leave a reference pointing at nothing.
                const QStringList dona = r.regras.value(i.acao);
                // aEF_Venda has no rule of its own and takes "VDEF" from aEF. Without this step it
                // would count as open to everybody when fired, although the ribbon drops it
                // together with its drop-down.
                for (const QString& n : i.lista) {
                    for (const QString& regra : dona) {
                        // Keeps a rule from being listed twice when the entry already has the same
                        // one, which would make the check ask the same right again.
                        if (!r.regras[n].contains(regra))
                            r.regras[n] << regra;
                    }
                }
            }
        }
        // Appended last, on top of whatever the tables gave. MenuNovo filters by AcoesRibbon and
        // does not see these rules, so a_AtCadLv stays visible and is refused at the moment of
        // firing when the user lacks IMPAUT.
        for (const auto& x : RegrasDeDisparo)
            r.regras[QString::fromLatin1(x[0])] << QString::fromLatin1(x[1]);
        return r;
    }();
    return d;
}

} // namespace

QStringList MenuPrincipal::RegrasDaEntrada(const QString& entrada)
{
    // An unknown name gives an empty list, the same as an entry without rules. Callers that must
    // tell the two apart test whether the name is a key of the index, as PermiteComando does.
    return disparo().regras.value(entrada);
}

// The rules of an entry are joined by "and": its own, those of the menus or the drop-down above it
// and the extra ones for firing. Each one is still a full rule for Permite and may hold '|' or '&'
// inside.
bool MenuPrincipal::PermiteEntrada(const QString& entrada)
{
    // The answers are worked out at the call, so the result follows the user logged in now and not
    // the one for whom the surfaces were filtered.
    for (const QString& regra : RegrasDaEntrada(entrada)) {
        if (!Permite(regra))
            return false;
    }
    return true;
}

// The entries bound to a handler, in the order the index was built: menu, buttons, ribbon.
// "BtnPesqClick" gives MnuPesq, BtnPesq, aPesquisa. The list is empty for a name that no row has
// as its handler.
QStringList MenuPrincipal::EntradasDoComando(const QString& comando)
{
    return disparo().entradas.value(comando);
}

// The guard given to the command registry by the constructor. It accepts both kinds of name that
// dispara can pass, an entry's or a handler's, and goes from the most exact knowledge to the
// least: the named entry, the entry that fired, then the whole set of entries bound to the
// handler.
bool MenuPrincipal::PermiteComando(const QString& nome)
{
    const Disparo& d = disparo();
    // The name of an entry is judged by its own rules alone; other entries with the same handler
    // do not help it. This covers commands registered under the entry that fires them.
    if (d.regras.contains(nome))
        return PermiteEntrada(nome);
    const QStringList entradas = d.entradas.value(nome);
    // The name is a handler's, so the sender tells which of its entries is meant. "Pedido" fired
    // from MnuVdExa asks VDEXA and VENDAS, and the user needs no VCLI for it, although MnuVCli
    // runs the same handler.
    const QString quem = remetente();
    // The sender counts when it is really bound to this handler. A command started from within
    // another one still finds the outer entry as sender, and that entry's rights say nothing about
    // a handler it does not belong to.
    if (entradas.contains(quem))
        return PermiteEntrada(quem);
    // No table mentions the name, so there is no rule to apply; refusing here would stop commands
    // that have nothing to do with these surfaces.
    if (entradas.isEmpty())
        return true;
    // The handler was run from elsewhere, without an entry that belongs to it. One permitted entry
    // is enough, since the user could have reached the same handler through that one; with none
    // permitted the command is refused.
    for (const QString& e : entradas) {
        if (PermiteEntrada(e))
            return true;
    }
    return false;
}

// The widgets of the three surfaces and the links back to their table rows. The surfaces belong to
// Qt parents, and the lambdas connected to them hold a pointer to this object, so the surfaces
// must be gone before it is.
struct MenuPrincipal::Private {
    // An item or sub-menu paired with its row, so that MenuAntigo can apply the rule again on a
    // later run. A sub-menu is handled through its menuAction, which lets items and sub-menus be
    // shown and enabled by the same code.
    struct Classico {
        QAction* acao;           // the item, or the action of a sub-menu
        const EntradaMenu* def;
        QMenu* submenu;          // the sub-menu it opens, if any
    };
    // A speed button paired with its row, from which MenuAntigo takes the rule and the caption.
    struct Botao {
        QToolButton* botao;
        const BotaoBarra* def;
    };

    // The window is held by reference and owns the bars created for it. The builder must be
    // destroyed before the window destroys its children, because the destructor deletes the same
    // bars through plain pointers.
    QMainWindow& janela;
    // Created once and kept for the life of the builder, hidden on a ribbon workstation.
    // alcancavel relies on that hidden state to refuse its items.
    QMenuBar* menu = nullptr;
    QWidget* painel = nullptr;
    QToolBar* barraPainel = nullptr;
    // A plain pointer, set to null by hand when MenuAntigo deletes the bar, so that a later delete
    // finds nothing to do.
    QToolBar* barraRibbon = nullptr;
    // Becomes null by itself when its toolbar is deleted. MenuNovo and the lambdas of the actions
    // test it to learn whether there still is a ribbon.
    QPointer<ui::Ribbon> ribbon;
    // Items and sub-menus in table order, without the separators, which have no rule to apply.
    std::vector<Classico> classicos;
    // The way up used by visivel: from an item to the menu holding it, and from that menu's action
    // to the next one.
    QHash<QAction*, QMenu*> menuDe; // the menu holding each item; none for the bar's menus
    std::vector<Botao> botoes;
    // Ribbon actions by name. Destroying an action leaves its key here with a null pointer, so
    // whoever looks one up must expect null after MenuNovo has run.
    QHash<QString, QPointer<QAction>> acoes;

    explicit Private(QMainWindow& j) : janela(j) {}

    void criaMenu();
    void criaBarra();
    void criaRibbon();

    // The item shows with every menu above it.
    bool visivel(QAction* a) const
    {
        // isVisible of an action is just the flag set on it and knows nothing of the menus around
        // it. MnuPesq can be visible by its own right PESQ while the menu Vendas is hidden, hence
        // the climb through the menus below.
        if (!a->isVisible())
            return false;
        // Goes from menu to menu through their actions. The actions of the bar's menus are stored
        // with a null parent, which ends the loop.
        for (QMenu* m = menuDe.value(a); m; m = menuDe.value(m->menuAction())) {
            if (!m->menuAction()->isVisible())
                return false;
        }
        return true;
    }
    // The test made when an item is triggered, since a shortcut or a call to trigger() can reach
    // an action without opening its menu. The bar must not be hidden, the item must be enabled,
    // and it must show together with the menus above it.
    bool alcancavel(QAction* a) const { return !menu->isHidden() && a->isEnabled() && visivel(a); }

    // Gives null for an unknown name and for an action already destroyed; AtivaNovo accepts such a
    // null.
    QAction* acao(const char* nome) const { return acoes.value(QString::fromLatin1(nome)); }

    // A ribbon action not allowed is destroyed, which takes it from every group and list.
    void AtivaNovo(QAction* a, bool permitido)
    {
        // Works in one direction: a permitted action is left as it is, and nothing here makes a
        // destroyed one again. Rights gained later therefore do not bring an entry back to this
        // ribbon; that takes a new builder.
        if (a && !permitido)
            ribbon->destroyAction(a);
    }
    void AtivaGrupo(const QString& grupo, bool mantem)
    {
        // Called with whether the group still has entries, so it has to run after the refused
        // actions are gone.
        if (!mantem)
            ribbon->destroyGroup(grupo);
    }
    void AtivaItMenu(const QString& pagina, bool mantem)
    {
        // Removes the tab as a whole; MenuNovo then goes on to the next page without looking at
        // the groups of this one.
        if (!mantem)
            ribbon->destroyPage(pagina);
    }
};

// Creates the whole classic menu in one pass over the table, whatever the rights of the user, and
// leaves it hidden. Rights are applied later by MenuAntigo, which can do so repeatedly because
// nothing is removed here or there.
void MenuPrincipal::Private::criaMenu()
{
    menu = new QMenuBar(&janela);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    // The window takes ownership of the bar; the destructor still deletes it explicitly so that it
    // goes with the builder.
    janela.setMenuBar(menu);
    QHash<QString, QMenu*> menus;
    for (const EntradaMenu& e : MenuClassico) {
        // Null for the menus of the bar. For separators and items the result is used without a
        // test, so their pai must name a sub-menu from an earlier row.
        QMenu* pai = e.pai ? menus.value(QString::fromLatin1(e.pai)) : nullptr;
        const QString nome = QString::fromLatin1(e.nome);
        // A separator is added and then left out of classicos and menuDe: it has no rule, and
        // MenuAntigo skips it when it looks for something useful in a sub-menu.
        if (nome == QLatin1String("-")) {
            pai->addSeparator();
            continue;
        }
        const QString titulo = textoCfgMenu(e.titulo);
        QAction* a = nullptr;
        QMenu* sub = nullptr;
        // A missing command is what makes the row a sub-menu. It is stored under its name at once,
        // so that the rows below can find it as their parent, and its menuAction stands for it in
        // the code that shows and enables.
        if (!e.comando) {
            sub = pai ? pai->addMenu(titulo) : menu->addMenu(titulo);
            sub->setObjectName(nome);
            menus.insert(nome, sub);
            a = sub->menuAction();
        } else {
            a = pai->addAction(titulo);
            // Copied into the lambda as a pointer. It points to a text constant of the table,
            // which lives as long as the program, so it is still valid when the item is clicked.
            const char* comando = e.comando;
            // The action is also the context of the connection, so the lambda is dropped together
            // with it. Whether the item can be reached is tested at the click and not here,
            // because rights and surface are settled later.
            QObject::connect(a, &QAction::triggered, a, [this, a, nome, comando] {
                if (alcancavel(a))
                    dispara(nome, comando);
            });
        }
        a->setObjectName(nome);
        // Governed entries start hidden: only the builder shows them.
        a->setVisible(!e.regra);
        // A menu of the bar is stored with a null parent, and that null is the end of the climb in
        // visivel.
        menuDe.insert(a, pai);
        // The address of the row is kept and not a copy, since the table is constant and outlives
        // the builder. sub stays null for an item, which is how MenuAntigo tells the two kinds
        // apart.
        classicos.push_back({a, &e, sub});
    }
    // Hidden until MenuAntigo shows it; until then alcancavel answers false and no item can fire.
    menu->hide();
}

// Creates the panel and its buttons without a layout and without positions. The places depend on
// which buttons the user may see and on whether captions are shown, so MenuAntigo computes them.
void MenuPrincipal::Private::criaBarra()
{
    // Created without a parent; barraFixa hands it to the toolbar further down, which then owns
    // it.
    painel = new QWidget;
    painel->setObjectName(QStringLiteral("Panel3"));
    QFont pequena = painel->font();
    // Scales the point size by 0.8, so a window font of 10 points gives captions of 8. Set on the
    // panel, it reaches the buttons created as its children.
    pequena.setPointSizeF(pequena.pointSizeF() * 0.8);
    painel->setFont(pequena);
    for (const BotaoBarra& b : BotoesBarra) {
        auto* botao = new QToolButton(painel);
        const QString nome = QString::fromLatin1(b.nome);
        botao->setObjectName(nome);
        botao->setToolTip(textoCfgMenu(b.dica));
        botao->setStatusTip(textoCfgMenu(b.dica));
        botao->setIcon(janela.style()->standardIcon(b.glifo));
        botao->setAutoRaise(true);
        // Buttons without a rule start visible inside the hidden panel; the governed ones wait
        // until MenuAntigo has asked their rule.
        botao->setVisible(!b.regra);
        const char* comando = b.comando;
        QObject::connect(botao, &QToolButton::clicked, botao, [this, botao, nome, comando] {
            // isVisibleTo also takes into account the panel and the toolbar between the button and
            // the window, so a click is ignored when the whole bar is hidden, even if the button
            // itself is marked visible.
            if (botao->isEnabled() && botao->isVisibleTo(&janela))
                dispara(nome, comando);
        });
        botoes.push_back({botao, &b});
    }
    // From here the toolbar owns the panel. Both are kept: MenuNovo hides the two separately and
    // MenuAntigo shows the two again.
    barraPainel = barraFixa(janela, QStringLiteral("BarraPanel3"), painel);
    barraPainel->hide();
}

// Builds the complete ribbon, with entries the user may not have, and hides it. MenuNovo then
// takes away what is refused. The steps depend on each other: the actions must exist before the
// groups that name them, and the pages before their groups.
void MenuPrincipal::Private::criaRibbon()
{
    ribbon = new ui::Ribbon;
    ribbon->setObjectName(QStringLiteral("Ribbon1"));
    ribbon->setApplicationCaption(QStringLiteral("Configurações"));
    barraRibbon = barraFixa(janela, QStringLiteral("BarraRibbon1"), ribbon);
    // Starts a new toolbar row after the ribbon, so the panel of speed buttons, which the
    // constructor adds next, goes below it and not beside it.
    janela.addToolBarBreak(Qt::TopToolBarArea);
    barraRibbon->hide();

    for (const AcaoRibbon& a : AcoesRibbon) {
        const QString nome = QString::fromLatin1(a.nome);
        // The ribbon is the parent, so deleting it also deletes the actions and turns the pointers
        // in acoes into null.
        auto* acao = new QAction(textoCfgMenu(a.titulo), ribbon);
        acao->setObjectName(nome);
        // A row without a command, such as aEF, gets no connection: clicking it has nothing to
        // run, and its list does the work.
        if (const char* comando = a.comando) {
            QObject::connect(acao, &QAction::triggered, acao, [this, acao, nome, comando] {
                // The ribbon is tested first because MenuAntigo deletes it together with
                // barraRibbon; with no ribbon the rest is not evaluated. The other tests refuse an
                // action fired by other means while the bar is hidden or while the ribbon no
                // longer shows it.
                if (ribbon && !barraRibbon->isHidden() && acao->isEnabled() && ribbon->shows(acao))
                    dispara(nome, comando);
            });
        }
        acoes.insert(nome, acao);
    }
    // Tells the ribbon whether a drop-down also runs something itself: true for aReserva, which
    // has a list and the handler Pedido, false for aDevTroca, which has a list alone.
    QHash<QString, bool> temComando;
    for (const AcaoRibbon& a : AcoesRibbon)
        temComando.insert(QString::fromLatin1(a.nome), a.comando != nullptr);

    // The pages come first because the groups below are added to a page by its name; the order of
    // this table is the order of the tabs.
    for (const PaginaRibbon& p : PaginasRibbon)
        ribbon->addPage(QString::fromLatin1(p.nome), textoCfgMenu(p.titulo));
    for (const BarraLida& b : barras()) {
        const QString grupo = QString::fromLatin1(b.def->grupo);
        ribbon->addGroup(QString::fromLatin1(b.def->pagina), grupo, textoCfgMenu(b.def->titulo));
        // A crowded group shows its plain entries as small buttons.
        const bool grandes = b.itens.size() <= 6;
        // Picks the common icon of a group by the end of its name: "RVendas_Op" gets the detailed
        // list, "RVendas_Cad" the home folder, and the rest, such as "RVendas_Rel" or
        // "RConsRel_Est", the contents view.
        const QStyle::StandardPixmap glifoGrupo = grupo.endsWith(QLatin1String("_Op"))
            ? QStyle::SP_FileDialogDetailedView
            : grupo.endsWith(QLatin1String("_Cad")) ? QStyle::SP_DirHomeIcon : QStyle::SP_FileDialogContentsView;
        for (const ItemBarra& i : b.itens) {
            // Taken without a null test, so a name in BarrasRibbon must have its row in
            // AcoesRibbon. Nothing has been destroyed yet at this stage.
            QAction* a = acoes.value(i.acao);
            // An action shared by several groups keeps the icon of the first group built with it:
            // aHistProduto gets its icon in RVendas_Rel and is passed over in RCompras_Rel.
            // Drop-downs get an open folder, which sets them apart from the plain entries.
            if (a->icon().isNull())
                a->setIcon(janela.style()->standardIcon(i.suspensa ? QStyle::SP_DirOpenIcon : glifoGrupo));
            if (i.suspensa) {
                // The actions of the list, in the order of the text between the brackets. They are
                // the same objects as in acoes, so destroying one for lack of a right also
                // shortens the list.
                QList<QAction*> lista;
                for (const QString& n : i.lista)
                    lista << acoes.value(n);
                ribbon->addDropDown(grupo, a, lista, true, temComando.value(i.acao));
            } else if (grandes) {
                // The size is fixed here from the full group, before rights are applied.
                // RConsRel_Est has six entries and gets large buttons; RCompras_Op has seven and
                // gets small ones, even if the user ends up seeing three of them.
                ribbon->addLargeAction(grupo, a);
            } else {
                ribbon->addSmallAction(grupo, a);
            }
        }
    }
    // The names come from a fixed list and must exist in AcoesRibbon. Of these rows a_AtVersao
    // alone carries a rule, so the others stay whatever the rights.
    for (const char* n : MenuAplicacao)
        ribbon->addApplicationAction(acao(n));
    // Added after the application entries; the rules of these rows are applied later by MenuNovo,
    // like those of the groups.
    for (const char* n : EntradasRapidas)
        ribbon->addQuickAction(acao(n));
}

// Creates the three surfaces hidden and puts the guard in place, without yet asking which one the
// workstation uses. constroi has to be called afterwards, when the workstation and company data
// are open and the user is known; until then nothing can be seen or fired.
MenuPrincipal::MenuPrincipal(QMainWindow& janela) : d(std::make_unique<Private>(janela))
{
    // The ribbon goes first because its toolbar and the break after it have to stand above the
    // panel of buttons.
    d->criaRibbon();
    d->criaBarra();
    d->criaMenu();
    // While the window lives, no command runs for a user whose rights refuse it,
    // whichever way it was fired.
    defineGuardaComandos(&MenuPrincipal::PermiteComando);
}

// Takes everything the constructor added off the window again. It can run whichever surface was
// chosen, because deleting a null pointer does nothing and barraRibbon is null once MenuAntigo has
// run.
MenuPrincipal::~MenuPrincipal()
{
    // Undoes the registration made by the constructor before the surfaces are deleted, so commands
    // run after this point are no longer measured by the rules of the tables.
    defineGuardaComandos(nullptr);
    // The surfaces go with the builder: no entry may call it afterwards.
    delete d->barraRibbon;
    // Deletes the panel and its buttons along with the bar, and with them the lambdas that hold a
    // pointer to d.
    delete d->barraPainel;
    // The sub-menus are children of the bar and go with it, together with their items and the
    // connections of those items.
    delete d->menu;
}

// Not null while the builder lives, but hidden when the ribbon is in use. The pointer belongs to
// the builder, so callers must not delete it or keep it longer.
QMenuBar* MenuPrincipal::MainMenu1() const
{
    return d->menu;
}

// Stays valid for the life of the builder, like the menu bar, and is hidden when the ribbon is in
// use.
QWidget* MenuPrincipal::Panel3() const
{
    return d->painel;
}

// Null once MenuAntigo has run, because that deletes the ribbon. Callers must test the result
// before using it.
ui::Ribbon* MenuPrincipal::Ribbon1() const
{
    return d->ribbon;
}

// Shows the surface the workstation is set to. It must run after the workstation row, the company
// data and the user are in place, since captions and rules read them while the surface is being
// prepared.
void MenuPrincipal::constroi()
{
    // TIPO_MENU 0 means the ribbon and another number the classic menu. The value is read at the
    // call, but going back to the ribbon after the classic menu has been shown ends in MenuAntigo
    // again, because the ribbon is gone by then.
    if (db::Field::toInt(valorCfg("TIPO_MENU")) != 0)
        MenuAntigo();
    else
        MenuNovo();
}

// Shows the classic menu with the speed buttons for the rights of the current user. Visibility,
// enabling and button places are worked out from the table rows on each run, so it can be called
// again after a change of user and will bring back what the new rights allow.
void MenuPrincipal::MenuAntigo()
{
    Principal& p = principal();
    // The company goes into the window title here because there is no ribbon caption to hold it.
    d->janela.setWindowTitle(p.vSfw + QStringLiteral(" - ") + nomeEmpresa());
    // Takes the ribbon and its actions along, since they are children of the bar. This is final
    // for the builder: from now on MenuNovo finds no ribbon and comes here instead.
    delete d->barraRibbon;
    // The QPointer to the ribbon clears itself, this plain pointer does not; without this line the
    // destructor would delete the bar a second time.
    d->barraRibbon = nullptr;

    // TEXTOBTN decides between buttons with a caption under the icon and smaller ones with the
    // icon alone. Sizes, caption text and button style below depend on it together.
    const bool comTexto = db::Field::toBool(valorCfg("TEXTOBTN"));
    const int largura = comTexto ? 55 : 40;
    const int altura = comTexto ? 55 : 35;
    // The button height plus 4 pixels above and 4 below: 55 + 8 = 63 with captions, 35 + 8 = 43
    // without. It belongs with the y of 4 used in setGeometry, so the three numbers change
    // together.
    d->painel->setFixedHeight(comTexto ? 63 : 43);

    // First pass: each entry is shown or hidden by its own rule alone. It must finish before the
    // next loop, which looks at the entries inside a sub-menu, and those come after their sub-menu
    // in the table.
    for (const Private::Classico& c : d->classicos)
        c.acao->setVisible(Permite(textoCfgMenu(c.def->regra)));
    // What the user cannot see cannot be reached either, not even by a shortcut;
    // a sub-menu left with nothing to offer is greyed.
    for (const Private::Classico& c : d->classicos) {
        // An item counts as useful by itself; a sub-menu starts at false and needs a visible entry
        // inside it that is not a separator.
        bool algum = !c.submenu;
        if (c.submenu) {
            // Looks one level down. A sub-menu inside this one counts by its own visible flag, and
            // is judged separately when the loop comes to it.
            for (QAction* a : c.submenu->actions())
                algum = algum || (!a->isSeparator() && a->isVisible());
        }
        // Enabling also takes in the menus above. A user with PESQ but without VENDAS has MnuPesq
        // marked visible inside a hidden menu; visivel answers false, so the item is disabled and
        // its shortcut does nothing.
        c.acao->setEnabled(algum && d->visivel(c.acao));
    }
    // A hidden menu leaves the bar, so that its accelerator neither opens it nor
    // clashes with a toolbar button's.
    d->menu->clear();
    // Emptying the bar detaches the menus without deleting them, since they remain its children,
    // so the pointers in classicos are still good. The permitted ones go back in table order, and
    // a menu left out on one run can return on the next.
    for (const Private::Classico& c : d->classicos) {
        if (!c.def->pai && c.acao->isVisible())
            d->menu->addAction(c.acao);
    }

    // Running left edge of the next button, starting 2 pixels in. With icons alone three visible
    // buttons stand at 2, 42 and 82, x ends at 122, and the panel asks for a width of 124. A
    // refused button does not move x, so it leaves no gap.
    int x = 2;
    for (const Private::Botao& b : d->botoes) {
        const bool mostra = Permite(textoCfgMenu(b.def->regra));
        // Must precede the measuring below, which reads the caption from the button. An empty text
        // also removes the Alt shortcut, because Qt takes it from the '&' in the caption.
        b.botao->setText(comTexto ? textoCfgMenu(b.def->titulo) : QString());
        b.botao->setToolButtonStyle(comTexto ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        // Shown and enabled go together, as the click handler asks for both; MenuNovo disables the
        // buttons, so this run has to enable the permitted ones again.
        b.botao->setVisible(mostra);
        b.botao->setEnabled(mostra);
        if (mostra) {
            // A caption longer than the usual width widens its button, by what the
            // caption needs inside the button's frame.
            const int w = qMax(largura, comTexto ? larguraLegenda(*b.botao) : 0);
            // A caption that needs 70 pixels gets a button of 70, and one that needs 48 stays at
            // the usual 55. Without captions nothing is measured and the width is 40.
            b.botao->setGeometry(x, 4, w, altura);
            x += w;
        }
    }
    // The buttons are placed by hand and no layout reports their extent, so the panel has to be
    // told its width or the toolbar could cut off the last ones.
    d->painel->setMinimumWidth(x + 2);
    // The panel and its bar are shown separately because MenuNovo hides both; showing the bar
    // alone would leave the panel hidden inside it.
    d->painel->show();
    d->barraPainel->show();
    d->menu->show();
}

// Shows the ribbon for the rights of the current user by taking things away from the complete one.
// The order matters: refused actions first, then drop-downs left without a list, then empty pages
// and groups, and at the end the actions that no longer show anywhere. Each step counts what the
// one before has left.
void MenuPrincipal::MenuNovo()
{
    // The ribbon is missing after the classic menu has been shown once. Falling back to that menu
    // leaves the user with a working surface instead of an empty window.
    if (!d->ribbon) {
        MenuAntigo();
        return;
    }
    Principal& p = principal();
    // The title holds vSfw alone, because the company's name goes into the caption of the ribbon
    // further down.
    d->janela.setWindowTitle(p.vSfw);
    d->painel->hide();
    d->barraPainel->hide();
    // The classic menu stays out of reach on a ribbon workstation.
    d->menu->hide();
    // Hiding the bar is not enough to silence its shortcuts, so the actions are disabled as well.
    // MenuAntigo works the enabled state out anew, so nothing has to be remembered here.
    for (const Private::Classico& c : d->classicos)
        c.acao->setEnabled(false);
    // The same for the speed buttons, which carry Alt shortcuts of their own while they have
    // captions.
    for (const Private::Botao& b : d->botoes)
        b.botao->setEnabled(false);

    ui::Ribbon& r = *d->ribbon;
    r.setCaption(nomeEmpresa());
    // ESTILO_MENU 2 gives Obsidian and 1 gives Silver; 0 and unknown numbers fall to Luna, so a
    // strange value in the row still yields a usable look.
    switch (db::Field::toInt(valorCfg("ESTILO_MENU"))) {
    case 2: r.setRibbonStyle(ui::Ribbon::Style::Obsidian); break;
    case 1: r.setRibbonStyle(ui::Ribbon::Style::Silver); break;
    default: r.setRibbonStyle(ui::Ribbon::Style::Luna); break;
    }

    const QString lista = QStringLiteral("@lista");
    // First pass: rows with a real rule lose their action when Permite refuses it. A user without
    // RESERVA loses aReserva; its entry aReserva_Cad has no rule and stays as an object until the
    // last loop. Rows with "@lista" must wait, because their lists are still being thinned out
    // here.
    for (const AcaoRibbon& a : AcoesRibbon) {
        const QString regra = textoCfgMenu(a.regra);
        if (!regra.isEmpty() && regra != lista)
            d->AtivaNovo(d->acao(a.nome), Permite(regra));
    }
    // The drop-downs without a right of their own go when nothing is left in their list.
    for (const AcaoRibbon& a : AcoesRibbon) {
        // Null when an earlier run has already destroyed it, so the pointer is tested before the
        // list is asked for.
        QAction* acao = d->acao(a.nome);
        // aRel_Cobranca shows the effect: its entries ask CREC, CARTA, SDOCLI and again CREC, so a
        // user with none of the three rights has an empty list and the drop-down goes, while one
        // with CARTA alone keeps it with a single entry. One pass is enough, since a list holds no
        // drop-downs of its own.
        if (acao && textoCfgMenu(a.regra) == lista)
            d->AtivaNovo(acao, !r.dropDownItems(acao).isEmpty());
    }

    // Leads from the numbers in PaginaRibbon::barras to the group names that the ribbon
    // understands.
    QHash<int, QString> grupoDaBarra;
    for (const BarraRibbon& b : BarrasRibbon)
        grupoDaBarra.insert(b.indice, QString::fromLatin1(b.grupo));
    // A group that no longer exists counts as empty, so a second run over an already reduced
    // ribbon gives the same answer instead of asking a missing group for its actions.
    const auto vazia = [&](int barra) {
        const QString grupo = grupoDaBarra.value(barra);
        return !r.group(grupo) || r.groupActions(grupo).isEmpty();
    };
    for (const PaginaRibbon& pg : PaginasRibbon) {
        const QString pagina = QString::fromLatin1(pg.nome);
        // Starts at true and falls with the first listed bar that still has entries; zeros are
        // passed over. RCompras lists just bar 4, so the page goes when RCompras_Op is empty, even
        // if aCadFF in bar 5 is still permitted. RFiliais lists 13 and 14 and stays while either
        // has something.
        bool todas = true;
        for (int barra : pg.barras) {
            if (barra)
                todas = todas && vazia(barra);
        }
        // The page must be settled before its groups: when it goes, the continue skips the loop
        // over groups, which would have nothing left to work on.
        d->AtivaItMenu(pagina, !todas);
        if (todas)
            continue;
        // Looks at the groups the page really has and not at barras, so the bars that do not
        // decide about the page, such as 5 and 6 of RCompras, also lose their empty groups.
        for (const QString& grupo : r.groupNames(pagina))
            d->AtivaGrupo(grupo, !r.groupActions(grupo).isEmpty());
    }

    // What the ribbon no longer shows anywhere (the list of a removed drop-down, the
    // entries of a removed page) is destroyed as well.
    for (const QPointer<QAction>& a : std::as_const(d->acoes)) {
        // The pointer is tested first, because actions destroyed above have left null entries. An
        // action shared between groups survives while one of them still shows it. Destroying one
        // inside the loop clears its pointer but leaves the hash itself unchanged, so the
        // iteration stays valid.
        if (a && !r.shows(a))
            r.destroyAction(a);
    }
    // Shown at the very end, when the filtering is done. It also opens the way for the lambdas of
    // the actions, which refuse to fire while this bar is hidden.
    d->barraRibbon->show();
}

} // namespace nvx::core
