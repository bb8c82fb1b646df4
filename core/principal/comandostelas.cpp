/*
 * Opens the screen, or the named routine, behind the main window's plain commands, driven by
 * static tables. registraComandosTelas binds each of these commands to abreComando, which gets a
 * screen name and an ordered list of settings from presetDoComando, runs the command's effect and
 * then calls abreTela. One handler can serve several menu entries, so the name of the entry that
 * fired, read from remetente(), picks the rows that apply. The effects reach shared state, namely
 * the principal() fields, the DM data sets and the operation context, so those that prepare a
 * screen must run before it opens. Commands listed in ComandosDeOutros are not registered here,
 * although telaDoComando still answers for them.
 */
#include "core/principal/comandostelas.h"

#include "core/admin/direitos.h"
#include "core/bib/bib_sql.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/comandos.h"
#include "core/principal/menuprincipal.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QHash>
#include <optional>

namespace nvx::core {

namespace {

// One row links a handler name to a screen class name. Several handlers may name the same screen,
// as the TFrmConsultaNFe and TFrmCFCx rows do; what tells those commands apart is then their rows
// in Variantes and not this table.
struct TelaComando {
    // The handler name is the key that the other tables repeat as text. It is compared exactly,
    // case included ("mnuMovDClick" but "MnuMovEstClick"), so a renamed handler has to be renamed
    // in each table that mentions it.
    const char* comando;
    // Null means that the command opens no screen. telaDoComando turns it into an empty name, and
    // comandosDeTela then lists the command only if it has an effect or a row in Rotinas.
    const char* tela;
};

// The screen that each command opens first (none for a handler without a screen).
const TelaComando TelasComandos[] = {
    {"a_NadaExecute", nullptr},
    {"AlteraNFeClick", "TFrmRecalcNF"},
    {"BtnAjudaClick", nullptr},
    {"BtnCadLvClick", "TFrmCadLv"},
    {"BtnFichaCliClick", "TFrmFichacl"},
    {"BtnFichaLvClick", "TFrmFichaLv"},
    {"BtnNovosClick", "TFrmCNovos"},
    {"BtnPesqClick", "TFrmPesq"},
    {"BtnSairClick", nullptr},
    {"BtnSenhaClick", "TFrmSenha"},
    {"CadCF", "TFrmCliforn"},
    {"Comissoporvendedor1Click", nullptr},
    {"EdPed", "TFrmEdPed"},
    {"ESProd", "TFrmCabONF"},
    {"EstornoDevoluoNFe1Click", "TFrmConsultaNFe"},
    {"mntAtualizarSchemaseReportClick", nullptr},
    {"mntDownloadSATClick", nullptr},
    {"mntParametrosEmpresaClick", "TFrmEmpr"},
    {"mntParametrosMaquinaClick", "TFrmEmpr"},
    {"MnuAjEstClick", "TFrmAjest"},
    {"MnuAjNegClick", "TFrmAjNeg"},
    {"MnuAltDevFFClick", "TFrmAltDevFF"},
    {"MnuAltSiteClick", "TFrmAltSite"},
    {"MnuAltVctClick", "TFrmAltVct"},
    {"MnuAltVendaClick", "TFrmAltPgRec"},
    {"MnuAnalCgrClick", "TFrmAnalCGR"},
    {"MnuApanha2Click", "TFrmApanha2"},
    {"MnuApanhaClick", "TFrmApanha"},
    {"MnuApostilasClick", "TFrmApostilas"},
    {"MnuAssin_AssinClick", "TFrmPedAssin"},
    {"MnuAtPedClick", "TFrmExpedOrc"},
    {"MnuAtPedRecClick", "TFrmPedRec"},
    {"MnuAtResClick", "TFrmAtRes"},
    {"MnuAtualizaProrcClick", "TFrmAtualizaPrOrc"},
    {"MnuAtVersaoClick", "TFrmCtrVersao"},
    {"MnuAuditoriaClick", "TFrmAuditoria"},
    {"MnuAudProdDuplClick", "TFrmAudLvDupl"},
    {"MnuAudSdCliClick", "TFrmAudSdCli"},
    {"MnuAudSepClick", "TFrmAudSep"},
    {"MnuAudTpProdClick", "TFrmAudTpProd"},
    {"MnuAVComissClick", "TFrmCDComis"},
    {"MnuAVFpgClick", "TFrmCVdPg"},
    {"MnuAVPerClick", "TFrmCVdPer"},
    {"MnuAVProdClick", "TFrmCVdProd"},
    {"MnuAVRankingClick", "TFrmCRank"},
    {"MnuAVResClick", "TFrmCComiss"},
    {"MnuAVVendClick", "TFrmAVVend"},
    {"MnuBackupClick", "TFrmbackup"},
    {"MnuBalancoClick", "TFrmBal"},
    {"MnuBolAvClick", "TFrmImpBolAv"},
    {"MnuBolClick", "TFrmBol"},
    {"MnuBookInfoClick", "TFrmYandeh"},
    {"MnuBxCobrClick", "TFrmRemBolCredAv"},
    {"MnuBxEFClick", "TFrmBxEF"},
    {"MnuBxFilClick", "TFrmBxFil"},
    {"MnuBxPedClick", "TFrmBxPed"},
    {"MnuBxRecSiteClick", "TFrmAutSite"},
    {"MnuCadAtCbrClick", "TFrmCadAtCbr"},
    {"MnuCadClick", "TFrmCCad"},
    {"MnuCadClientesCredClick", "TFrmCadCliCred"},
    {"MnuCadEvClick", "TFrmCadEV"},
    {"MnuCadFornClick", "TFrmForn"},
    {"MnuCadProdClick", "TFrmCadProd"},
    {"MnuCadSeriesClick", "TFrmSerie"},
    {"MnuCancBolAvClick", "TFrmCancBolAv"},
    {"MnuCancBolClick", "TFrmCancBol"},
    {"MnuCancNFClick", "TFrmCancNF"},
    {"MnuCancNFeClick", "TFrmConsultaNFe"},
    {"MnuCargaEVClick", "TFrmImpXLSEV"},
    {"MnuCartaClick", "TFrmcartaCobranca"},
    {"MnuCartaNFeClick", "TFrmConsultaNFe"},
    {"MnuCdDuplClick", "TFrmClDupl"},
    {"MnuChaveAcessoClick", "TFrmConsultaNFe"},
    {"MnuChequesClick", "TFrmCheques"},
    {"MnuClipVendClick", "TFrmClipVend"},
    {"MnuCobrAjusteClick", "TFrmCobrAjuste"},
    {"MnuCobrAtdClick", "TFrmCobrAtd"},
    {"MnuCobrBonificacaoClick", "TFrmCobrBonus"},
    {"MnuCobrVinculacaoClick", "TFrmCobrVinculacao"},
    {"MnuComissVendCredClick", nullptr},
    {"MnuCompraClick", "TFrmCabNF"},
    {"MnuConfPedClick", "TFrmConfPed"},
    {"MnuConservacaoEVClick", "TFrmConserv"},
    {"MnuConsNFeClick", "TFrmConsultaNFe"},
    {"MnuConsOrcClick", "TFrmConsOrc"},
    {"MnuConsRecClick", "TFrmConsRec"},
    {"MnuConsStatusClick", "TFrmStatusNFe"},
    {"MnuContaClick", "TFrmConta"},
    {"MnuContNFeClick", "TFrmNFE"},
    {"MnuCPVDClick", "TFrmCPVD"},
    {"MnuCRecClick", "TFrmCcrec"},
    {"MnuCredCLClick", "TFrmCredCL"},
    {"MnuCupomCgrClick", "TFrmNFCgr"},
    {"MnuCxChequesClick", "TFrmCFCx"},
    {"MnuDevDinheiroClick", "TFrmDevDinheiro"},
    {"MnuDevExKWClick", "TFrmDevExKW"},
    {"MnuDifPedClick", "TFrmDifPed"},
    {"MnuDirAutoresClick", "TFrmCadAut"},
    {"MnuDirDemoClick", nullptr},
    {"MnuDirLivrosClick", "TFrmCtDirAut"},
    {"MnuDoacaoClick", "TFrmPed"},
    {"MnuDoacaoCredClick", "TFrmDoacaoCred"},
    {"MnuDolarClick", "TFrmDolar"},
    {"MnuEdDuplClick", "TFrmEdDupl"},
    {"MnuEditorasEVClick", "TFrmEditoras_EV"},
    {"MnuEnvEstoqueClick", "TFrmEnvEstoque"},
    {"MnuESB", "TFrmCad"},
    {"MnuEspheraClick", "TFrmEsphera"},
    {"MnuEstAjClick", "TFrmCAjest"},
    {"MnuEstantesEVClick", "TFrmEstantes"},
    {"MnuEstPosClick", "TFrmCEst"},
    {"MnuEtiqAvClick", "TFrmEtiqAv"},
    {"MnuEtiqCBClick", "TFrmEtiqCB"},
    {"MnuEtiqCgrClick", "TFrmEtiqEv"},
    {"MnuEtiqClick", "TFrmCEtiqf"},
    {"MnuEtiqCorreiosClick", "TFrmEtiquetas"},
    {"MnuEtiqExpedClick", "TFrmExped"},
    {"MnuExpCgrClick", "TFrmExpCgr"},
    {"MnuExpCtblClick", "TFrmExpCtbl"},
    {"MnuExpEstEVClick", "TFrmExpEV"},
    {"MnuExportaoExcelClick", "TFrmExpExcel"},
    {"MnuExpVCXClick", nullptr},
    {"MnuExpVdCgClick", nullptr},
    {"mnuFechaCaixaClick", "TFrmCFCx"},
    {"MnuFechamClick", "TFrmCFCx"},
    {"MnuFeriadosClick", "TFrmFeriado"},
    {"MnuFichaFFClick", "TFrmFichaFF"},
    {"MnuFilialClick", "TFrmFilial"},
    {"MnuFinBxBlClick", "TFrmBxbl"},
    {"MnuFinBxClick", "TFrmBxTitCart"},
    {"MnuFinIncClick", "TFrmIncFin"},
    {"MnuFinSiteClick", "TFrmFinSite"},
    {"MnuFornExtClick", "TFrmEstForn"},
    {"MnuFPgtoClick", "TFrmFPG"},
    {"MnuHistCliClick", "TFrmHistCL"},
    {"MnuHistLvClick", "TFrmHistLv"},
    {"MnuHistVerClick", "TFrmHistVer"},
    {"MnuICMSClick", "TFrmTabICMS"},
    {"MnuImpAutClick", "TFrmImpAut"},
    {"MnuImpCgrClick", "TFrmImpVdCg"},
    {"MnuImpDADOSClick", "TFrmImpDD"},
    {"MnuImpFilClick", "TFrmImpTrf"},
    {"MnuImpNFEmitidasClick", "TFrmNFEmitidas"},
    {"MnuImpPedEVClick", "TFrmImpPedEV"},
    {"MnuImpUsadosClick", "TFrmImpXLSUsados"},
    {"MnuInc_EscolaClick", "TFrmInc_Escola"},
    {"MnuIntSiteClick", "TFrmIntSite"},
    {"MnuInutNFeClick", "TFrmConsultaNFe"},
    {"MnuInvCliClick", "TFrmInvcli"},
    {"MnuInventClick", "TFrmInventario"},
    {"MnuInvoiceClick", "TFrmEdInv"},
    {"MnuItPendClick", "TFrmAxPed"},
    {"MnuListaBolClick", "TFrmListaBol"},
    {"MnuListaClick", "TFrmLista"},
    {"MnuListaEdClick", "TFrmListaEd"},
    {"MnuListaEFClick", "TFrmCListaEF"},
    {"MnuListLvClick", "TFrmClista"},
    {"MnuLocLvClick", "TFrmLocLv"},
    {"MnuLpEstClick", "TFrmCLpEst"},
    {"MnuLvAtivoClick", "TFrmLvAtivo"},
    {"MnuLvCsgClick", "TFrmCCsg"},
    {"MnuLvDuplClick", "TFrmLvDupl"},
    {"MnuLvExameClick", "TFrmCLvExa"},
    {"MnuLvPedClick", "TFrmCLvPed"},
    {"MnuLvResClick", "TFrmCLvRes"},
    {"MnuMalaDirClick", "TFrmMaladir"},
    {"MnuMapaVndClick", "TFrmCFCx"},
    {"MnuMargemBrutaClick", "TFrmCMargem"},
    {"mnuMovDClick", "TFrmCFCx"},
    {"MnuMovEstClick", "TFrmCMovEst"},
    {"MnuNFClick", "TFrmCNF"},
    {"MnuNFeNaoAutClick", "TFrmNFENAOAUT"},
    {"MnuNFPClick", "TFrmNFPos"},
    {"MnuPendEdClick", "TFrmPendEd"},
    {"MnuPendEscolaClick", "TFrmPendEsc"},
    {"MnuPendFFClick", "TFrmCPendFF"},
    {"MnuPendFilClick", "TFrmCPendFil"},
    {"MnuPendSiteClick", "TFrmPendSite"},
    {"MnuPerfilClick", "TFrmPerfil"},
    {"MnuPlanCobrClick", "TFrmPlanCobr"},
    {"MnuRankClClick", "TFrmCRankcl"},
    {"MnuRankedClick", "TFrmCRanked"},
    {"MnuRastreioEVClick", "TFrmRastreioEV"},
    {"MnuRecebClick", "TFrmReceb"},
    {"MnuRecLocalClick", "TFrmRecLocal"},
    {"MnuRelEscCredClick", "TFrmEscVend"},
    {"MnuRemAvulsaClick", "TFrmRemAvulsa"},
    {"MnuRemBolAvClick", "TFrmRemBolCredAv"},
    {"MnuRemBolClick", "TFrmRemBolCred"},
    {"MnuRemCobrClick", "TFrmRemCobr"},
    {"MnuRemDepClick", "TFrmPed"},
    {"MnuRemessaClick", "TFrmRemessa"},
    {"MnuRenegCobrClick", "TFrmReneg"},
    {"MnuRepCsgClick", "TFrmRepCsg"},
    {"MnuRepEstClick", "TFrmRepEst"},
    {"MnuResGiaClick", "TFrmResGia"},
    {"MnuResMovDiarioClick", "TFrmCFCx"},
    {"MnuRestCtrNFClick", nullptr},
    {"MnuResVendCredClick", "TFrmResVendaCred"},
    {"MnuRetBolCredClick", "TFrmRetBolCred"},
    {"MnuRetCobCredClick", "TFrmRetCobr"},
    {"MnuRSdLvClick", "TFrmRSdLv"},
    {"mnuSangriaClick", "TFrmSgrSup"},
    {"MnuSdoCliClick", "TFrmCSdCli"},
    {"MnuSenhasClick", "TFrmAltSen"},
    {"MnuSepPedClick", "TFrmSepPed"},
    {"MnuSepProdClick", "TFrmSepProd"},
    {"MnuSetBolClick", "TFrmSetBol"},
    {"MnuSobreClick", "TFrmSobre"},
    {"MnuSubstCFClick", "TFrmNFSubstCF"},
    {"MnuSubstLvClick", "TFrmSubstLv"},
    {"mnuSuprimentoClick", "TFrmSgrSup"},
    {"MnuTipoProdClick", "TFrmCadTipoProd"},
    {"MnuTranspClick", "TFrmTransp"},
    {"MnuTravaFiscalClick", "TFrmTravaFiscal"},
    {"MnuTrocaClick", "TFrmTroca"},
    {"MnuTrocaEFClick", "TFrmTrocaEF"},
    {"MnuTrocaFPGClick", "TFrmTrocaFPG"},
    {"MnuTrocaNFClick", "TFrmTrocaNF"},
    {"MnuTrocaVendClick", "TFrmTrocaVend"},
    {"MnuUsuariosClick", "TFrmDirUS"},
    {"MnuVdCgrClick", "TFrmVdCgr"},
    {"MnuVdCliClick", "TFrmCVdcli"},
    {"MnuVdEscolaClick", "TFrmVendasEsc"},
    {"MnuVdsecaoClick", "TFrmCVdSecao"},
    {"MnuVendaCredClick", "TFrmPedCred"},
    {"MnuVendasPaisClick", "TFrmVdPais"},
    {"MnuVendedoresClick", "TFrmVend"},
    {"MnuZeraCgrClick", "TFrmZeraCgr"},
    {"Pedido", "TFrmPed"},
    {"Relatrioporvendedor1Click", "TFrmVendVCred"},
    {"RelFisc", "TFrmRelFisc"},
    {"ResumodeComisso1Click", "TFrmResComCred"},
    {"RotinaNova", nullptr},
    {"ShowModalClick", "TfrmDesdobraMapaConsig"},
    {"SQLClick", "TFrmSQL"},
};

// The handlers whose command is its own routine, specified and registered with the
// operation, fiscal-document, cash, service and support commands, or by the main
// window: the table above only names their screen for the placeholder.
const char* const ComandosDeOutros[] = {
    "BtnPesqClick", "Pedido", "EdPed", "MnuBxPedClick", "MnuCompraClick", "MnuVendaCredClick", "MnuImpFilClick",
    "MnuRemDepClick", "MnuBxRecSiteClick", "ESProd", "MnuDoacaoClick", "MnuInvoiceClick", "BtnNovosClick",
    "mnuSangriaClick", "mnuSuprimentoClick", "MnuConsStatusClick", "MnuContNFeClick", "MnuRestCtrNFClick",
    "MnuESB", "mntAtualizarSchemaseReportClick", "mntDownloadSATClick",
    "BtnSairClick", "BtnSenhaClick", "RotinaNova",
    // The housekeeping commands (comandosgerais).
    "MnuUsuariosClick", "MnuSenhasClick", "mntParametrosEmpresaClick", "mntParametrosMaquinaClick",
    "MnuHistVerClick", "MnuAtVersaoClick", "MnuSobreClick", "SQLClick", "CadCF", "MnuDirDemoClick",
    "BtnAjudaClick",
};

// The presets of the commands that deviate from the plain pattern, in the order the
// command writes them. `entradas` null: every entry of the handler. A text value
// starting with "@" is resolved when the command runs: "@hoje" and "@hoje-365" the
// server's date, "@estacao" and "@estacao-30" the workstation's, "@sim"/"@nao" true
// and false, "@itens:" a list split at "|".
struct Variante {
    // Handler name, repeated on each row. presetDoComando scans the whole table, so the rows of
    // one handler need not stand together, but their relative order is the order of the resulting
    // settings.
    const char* comando;
    // Entry names separated by single spaces, usually a menu item followed by its action. The row
    // applies when the entry that fired equals one of the names as a whole; a part of a name does
    // not match.
    const char* entradas;
    // Name of the control that receives the setting, or empty for a setting of the screen itself
    // such as its Caption or Height. abreComando uses the same empty name when it looks up Cursor.
    const char* componente;
    // Not limited to real properties: MostraSe, SenaoMensagem and names ending in "()" travel in
    // the same list as Caption or Visible. The code here hands them on without interpreting them;
    // Cursor is the one it also reads itself.
    const char* propriedade;
    // UTF-8, since captions carry accents. As soon as it is not null it decides the value and the
    // number beside it is ignored, so the 0 that ends the text rows is only a filler.
    const char* texto; // null: `numero`
    // Used for sizes, positions, indexes and help contexts, where the setting must arrive as an
    // integer. {"MnuBxCobrClick", nullptr, "", "Operacao", nullptr, 2} yields the number 2, not
    // the text "2".
    int numero;
};

// Row order matters where a general row and a more specific one set the same thing.
// MnuVdEscolaClick first gives each entry a Height of 200, then MnuVdEscDemo adds 230,
// MnuVdEscPend 310, and MnuVdEscAlunos and MnuVdEscProd 340. Both values stay in the list, the
// specific one later, so a new general row belongs above the specific rows. A row whose entry list
// names several entries is shared by them and combines with the rows that each has of its own.
const Variante Variantes[] = {
    {"MnuAtPedClick", "MnuAtPed aExped_AtPed", "AtPed", "Filter", "tqtsep>0", 0},
    {"MnuAtPedClick", "MnuAtOrcSite aSite_AtPed", "AtPed", "Filter", "(nsite>0) and (tqtsep>0)", 0},
    {"MnuAtPedClick", "MnuAtOrcSite aSite_AtPed", "", "Caption", "Site - Atendimento de Orçamentos", 0},
    {"MnuAtPedClick", nullptr, "", "MostraSe", "TemOrcDisp()", 0},
    {"MnuApostilasClick", nullptr, "", "MostraSe", "TemRel()", 0},
    {"MnuItPendClick", nullptr, "", "Cursor", "crHourGlass", 0},
    {"MnuItPendClick", "MnuItPend aPedFF_ItSemPed", "", "vOP", "P", 0},
    {"MnuItPendClick", "MnuItPendFil aPedFil_ItSemPed", "", "vOP", "X", 0},
    {"MnuItPendClick", "MnuItPendFil aPedFil_ItSemPed", "LblProcesso", "Caption", "Filiais - Itens sem Pedido", 0},
    {"MnuRepCsgClick", nullptr, "", "Cursor", "crHourGlass", 0},
    {"MnuBxFilClick", nullptr, "", "Cursor", "crHourGlass", 0},
    {"MnuBolClick", "MnuRemBolCli MnuBolGeral aRemBolCred_Geral aAdm_Bol_Geral", "", "HelpContext", nullptr, 5092},
    {"MnuBolClick", "MnuCarne aRemBolCred_Carnes", "", "Caption", "Carnê - Boleto Bancário", 0},
    {"MnuBolClick", "MnuCarne aRemBolCred_Carnes", "", "HelpContext", nullptr, 0},
    {"MnuRemBolAvClick", nullptr, "", "Operacao", nullptr, 0},
    {"MnuBxCobrClick", nullptr, "", "Operacao", nullptr, 2},
    {"MnuMalaDirClick", "MnuMalaCred aMalaDirCred", "", "Caption", "Mala Direta - Clientes em Dia", 0},
    {"MnuMalaDirClick", "MnuMalaCred aMalaDirCred", "LbPeriodo", "Caption", "Data Docto:", 0},
    {"MnuMalaDirClick", "MnuMalaCred aMalaDirCred", "dtInicio", "Date", "@hoje-365", 0},
    {"MnuMalaDirClick", "MnuMalaCred aMalaDirCred", "dtFim", "Date", "@hoje", 0},
    {"MnuLvExameClick", "MnuLvCgr aListaProdCgr", "", "Caption", "Produtos em Congresso/Evento", 0},
    {"MnuLvExameClick", "MnuLvCgr aListaProdCgr", "LblCliente", "Caption", "Congresso", 0},
    {"MnuLvExameClick", "MnuLvCgr aListaProdCgr", "Resumo", "Caption", "Resumo por Congresso/Evento", 0},
    {"MnuLvExameClick", "MnuLvCgr aListaProdCgr", "Ordem", "Items", "@itens:Congresso|Produto", 0},
    {"MnuLvExameClick", "MnuLvCgr aListaProdCgr", "Ordem", "ItemIndex", nullptr, 0},
    {"MnuLvExameClick", "MnuLvCgr aListaProdCgr", "", "HelpContext", nullptr, 3100},
    {"MnuImpCgrClick", "MnuImpCgr aImpCgr_Vendas", "LblProcesso", "Caption", "Importação de Vendas", 0},
    {"MnuImpCgrClick", "MnuImpVCX aImpCgr_nvcash", "LblProcesso", "Caption", "Importação NVCASH", 0},
    {"MnuEstPosClick", "MnuEstNeg aRel_Est_Negativo", "", "ShowModal", "@nao", 0},
    {"MnuEstPosClick", "MnuEstNeg aRel_Est_Negativo", "", "EstNeg()", "@sim", 0},
    {"MnuLpEstClick", "MnuEstMin aRel_Est_Minimo", "", "Caption", "Estoque Mínimo", 0},
    {"MnuLpEstClick", "MnuEstProm aRel_Est_Promocao", "", "Caption", "Produtos em Promoção", 0},
    {"MnuLpEstClick", "MnuEstDisp aRel_Est_Disponivel", "", "Caption", "Estoque Disponível (Sem reserva)", 0},
    {"MnuHistCliClick", "MnuHistVd aRel_Hist_Vendas", "", "ShowModal", "@nao", 0},
    {"MnuHistCliClick", "MnuHistVd aRel_Hist_Vendas", "EdtCF", "Enabled", "@nao", 0},
    {"MnuHistCliClick", "MnuHistVd aRel_Hist_Vendas", "", "BtnVisClick()", "@sim", 0},
    {"MnuImpAutClick", nullptr, "", "Position", "poScreenCenter", 0},
    {"MnuBalancoClick", nullptr, "", "Cursor", "crHourGlass", 0},
    {"MnuAltVctClick", nullptr, "", "Cursor", "crHourGlass", 0},    // The fiscal-document commands on the shared consultation screen: its title is
    // the operation it performs when the user confirms.
    {"MnuConsNFeClick", nullptr, "LbTitulo", "Caption", "Consulta de NFe/NFCe", 0},
    {"MnuConsNFeClick", nullptr, "lbTPNF", "Visible", "@sim", 0},
    {"MnuConsNFeClick", nullptr, "cmbxTPNF", "Visible", "@sim", 0},
    {"MnuConsNFeClick", nullptr, "LbMotivo", "Visible", "@nao", 0},
    {"MnuConsNFeClick", nullptr, "EdMotivo", "Visible", "@nao", 0},
    {"MnuConsNFeClick", nullptr, "BtnOK", "Caption", "&Consultar", 0},
    {"MnuConsNFeClick", nullptr, "BtnOK", "Hint", "Consultar NFe", 0},
    {"MnuCancNFeClick", "MnuCancNFe aAdm_Dfe_Cancelar", "LbTitulo", "Caption", "Cancelamento", 0},
    {"MnuCancNFeClick", "MnuCancNFe aAdm_Dfe_Cancelar", "lbTPNF", "Visible", "@sim", 0},
    {"MnuCancNFeClick", "MnuCancNFe aAdm_Dfe_Cancelar", "cmbxTPNF", "Visible", "@sim", 0},
    {"MnuCancNFeClick", "MnuCancNFe aAdm_Dfe_Cancelar", "BtnPesqNF", "Visible", "@nao", 0},
    {"MnuCancNFeClick", "MnuCancNFe aAdm_Dfe_Cancelar", "LblInicio", "Visible", "@nao", 0},
    {"MnuCancNFeClick", "MnuCancNFe aAdm_Dfe_Cancelar", "NFe", "Visible", "@nao", 0},
    {"MnuCancNFeClick", "MnuCancNFe aAdm_Dfe_Cancelar", "BtnOK", "Caption", "&Cancelar", 0},
    {"MnuCancNFeClick", "MnuCancNFe aAdm_Dfe_Cancelar", "BtnOK", "Hint", "Cancelar NFe", 0},
    {"MnuCancNFeClick", "MnuCancExtNFe aAdm_Dfe_CancExt", "LbTitulo", "Caption", "Cancelamento Extemporâneo NFe", 0},
    {"MnuCancNFeClick", "MnuCancExtNFe aAdm_Dfe_CancExt", "LblCancExtNFe", "Visible", "@sim", 0},
    {"MnuCancNFeClick", "MnuCancExtNFe aAdm_Dfe_CancExt", "lbTPNF", "Visible", "@sim", 0},
    {"MnuCancNFeClick", "MnuCancExtNFe aAdm_Dfe_CancExt", "cmbxTPNF", "Visible", "@sim", 0},
    {"MnuCancNFeClick", "MnuCancExtNFe aAdm_Dfe_CancExt", "BtnPesqNF", "Visible", "@nao", 0},
    {"MnuCancNFeClick", "MnuCancExtNFe aAdm_Dfe_CancExt", "LblInicio", "Visible", "@nao", 0},
    {"MnuCancNFeClick", "MnuCancExtNFe aAdm_Dfe_CancExt", "NFe", "Visible", "@nao", 0},
    {"MnuCancNFeClick", "MnuCancExtNFe aAdm_Dfe_CancExt", "BtnOK", "Caption", "&Cancelar", 0},
    {"MnuCancNFeClick", "MnuCancExtNFe aAdm_Dfe_CancExt", "BtnOK", "Hint", "Cancelar NFe após prazo legal", 0},
    {"MnuCancNFeClick", "MnuCancExtNFe aAdm_Dfe_CancExt", "cmbxTPNF", "Enabled", "@nao", 0},
    {"MnuInutNFeClick", nullptr, "LbTitulo", "Caption", "Inutilizar NFe/NFCe", 0},
    {"MnuInutNFeClick", nullptr, "LblFim", "Visible", "@sim", 0},
    {"MnuInutNFeClick", nullptr, "NFinal", "Visible", "@sim", 0},
    {"MnuInutNFeClick", nullptr, "LbMotivo", "Visible", "@sim", 0},
    {"MnuInutNFeClick", nullptr, "EdMotivo", "Visible", "@sim", 0},
    {"MnuInutNFeClick", nullptr, "lbTPNF", "Visible", "@sim", 0},
    {"MnuInutNFeClick", nullptr, "cmbxTPNF", "Visible", "@sim", 0},
    {"MnuInutNFeClick", nullptr, "lbSerie", "Visible", "@sim", 0},
    {"MnuInutNFeClick", nullptr, "SerieNFe", "Visible", "@sim", 0},
    {"MnuInutNFeClick", nullptr, "BtnPesqNF", "Visible", "@nao", 0},
    {"MnuInutNFeClick", nullptr, "BtnOK", "Caption", "&Inutilizar", 0},
    {"MnuInutNFeClick", nullptr, "BtnOK", "Hint", "Inutilizar NFe", 0},
    {"MnuInutNFeClick", nullptr, "cmbxTPNF", "Enabled", "@sim", 0},
    {"MnuInutNFeClick", nullptr, "NFe", "OnKeyPress", "", 0},
    {"MnuCartaNFeClick", nullptr, "LbTitulo", "Caption", "Carta de Correção", 0},
    {"MnuCartaNFeClick", nullptr, "LblCorrecao", "Visible", "@sim", 0},
    {"MnuCartaNFeClick", nullptr, "MemoObs", "Visible", "@sim", 0},
    {"MnuCartaNFeClick", nullptr, "BtnPDF", "Visible", "@sim", 0},
    {"MnuCartaNFeClick", nullptr, "lbTPNF", "Visible", "@sim", 0},
    {"MnuCartaNFeClick", nullptr, "cmbxTPNF", "Visible", "@sim", 0},
    {"MnuCartaNFeClick", nullptr, "LbMotivo", "Visible", "@nao", 0},
    {"MnuCartaNFeClick", nullptr, "EdMotivo", "Visible", "@nao", 0},
    {"MnuCartaNFeClick", nullptr, "btnImportacaoAutomatica", "Visible", "@nao", 0},
    {"MnuCartaNFeClick", nullptr, "BtnOK", "Caption", "&Carta", 0},
    {"MnuCartaNFeClick", nullptr, "BtnOK", "Hint", "Emitir Carta de Correção", 0},
    {"MnuCartaNFeClick", nullptr, "BtnOK", "Left", nullptr, 85},
    {"MnuCartaNFeClick", nullptr, "cmbxTPNF", "Enabled", "@nao", 0},
    {"MnuChaveAcessoClick", nullptr, "LbTitulo", "Caption", "Inclusão de Chave de Acesso", 0},
    {"MnuChaveAcessoClick", nullptr, "LbMotivo", "Visible", "@nao", 0},
    {"MnuChaveAcessoClick", nullptr, "EdMotivo", "Visible", "@nao", 0},
    {"MnuChaveAcessoClick", nullptr, "BtnOK", "Caption", "&Incluir", 0},
    {"MnuChaveAcessoClick", nullptr, "BtnOK", "Hint", "Incluir Chave de Acesso", 0},
    {"MnuChaveAcessoClick", nullptr, "LblInicio", "Caption", "Chave:", 0},
    {"MnuChaveAcessoClick", nullptr, "NFe", "Width", nullptr, 340},
    {"MnuChaveAcessoClick", nullptr, "NFe", "Hint", "Digite a Chave de Acesso da NFe", 0},
    {"MnuChaveAcessoClick", nullptr, "BtnPesqNF", "Left", nullptr, 402},
    {"MnuChaveAcessoClick", nullptr, "LblNome", "Left", nullptr, 60},
    {"MnuChaveAcessoClick", nullptr, "LblNome", "Top", nullptr, 85},
    {"MnuChaveAcessoClick", nullptr, "LblPedido", "Left", nullptr, 60},
    {"MnuChaveAcessoClick", nullptr, "LblPedido", "Top", nullptr, 105},
    {"EstornoDevoluoNFe1Click", nullptr, "LbTitulo", "Caption", "Estorno/Ajuste NFe", 0},
    {"EstornoDevoluoNFe1Click", nullptr, "LblEstorno", "Visible", "@sim", 0},
    {"EstornoDevoluoNFe1Click", nullptr, "LblInicio", "Visible", "@sim", 0},
    {"EstornoDevoluoNFe1Click", nullptr, "NFe", "Visible", "@sim", 0},
    {"EstornoDevoluoNFe1Click", nullptr, "BtnPesqNF", "Visible", "@sim", 0},
    {"EstornoDevoluoNFe1Click", nullptr, "lbTPNF", "Visible", "@nao", 0},
    {"EstornoDevoluoNFe1Click", nullptr, "cmbxTPNF", "Visible", "@nao", 0},
    {"EstornoDevoluoNFe1Click", nullptr, "BtnOK", "Caption", "&Estornar", 0},
    {"EstornoDevoluoNFe1Click", nullptr, "BtnOK", "Hint", "Estornar/Ajustar NFe", 0},
    // The not-authorised list is shown only when it loaded documents; otherwise its
    // opener shows the message below.
    {"MnuNFeNaoAutClick", nullptr, "", "MostraSe", "TemNotas()", 0},
    {"MnuNFeNaoAutClick", nullptr, "", "SenaoMensagem", "Não existem Notas não Autorizadas ou Denegadas", 0},
    // Cash closing and the cash reports on the closing screen; its process label says
    // what it does.
    {"mnuFechaCaixaClick", nullptr, "", "Cursor", "crHourGlass", 0},
    {"mnuFechaCaixaClick", nullptr, "", "vTipoRelCx", "RF", 0},
    {"mnuFechaCaixaClick", nullptr, "PC", "ActivePage", "TabFCx", 0},
    {"mnuFechaCaixaClick", nullptr, "DtFecha", "Date", "@hoje", 0},
    {"mnuFechaCaixaClick", nullptr, "BtnVis", "Enabled", "@nao", 0},
    {"mnuFechaCaixaClick", nullptr, "BtnGravar", "Visible", "@sim", 0},
    {"mnuFechaCaixaClick", nullptr, "BtnGravar", "Enabled", "@nao", 0},
    {"MnuFechamClick", nullptr, "LblProcesso", "Caption", "Fechamento de Caixa", 0},
    {"MnuFechamClick", nullptr, "LblData", "Enabled", "@nao", 0},
    {"MnuFechamClick", nullptr, "EdData", "Enabled", "@nao", 0},
    {"mnuMovDClick", nullptr, "LblProcesso", "Caption", "Movimento do dia", 0},
    {"mnuMovDClick", nullptr, "LblNFecha", "Visible", "@nao", 0},
    {"mnuMovDClick", nullptr, "EdNFecha", "Visible", "@nao", 0},
    {"mnuMovDClick", nullptr, "rdgTipoRelatorio", "Top", nullptr, 60},
    {"mnuMovDClick", nullptr, "PC", "Height", nullptr, 115},
    {"mnuMovDClick", nullptr, "", "Height", nullptr, 230},
    {"MnuMapaVndClick", nullptr, "LblProcesso", "Caption", "Mapa de Vendas", 0},
    {"MnuMapaVndClick", nullptr, "rdgTipoRelatorio", "Visible", "@nao", 0},
    {"MnuMapaVndClick", nullptr, "LblNFecha", "Visible", "@nao", 0},
    {"MnuMapaVndClick", nullptr, "EdNFecha", "Visible", "@nao", 0},
    {"MnuMapaVndClick", nullptr, "PC", "Height", nullptr, 90},
    {"MnuMapaVndClick", nullptr, "", "Height", nullptr, 220},
    {"MnuCxChequesClick", "MnuCxCheques aRel_Cx_Cheques", "LblProcesso", "Caption", "Relação de Cheques", 0},
    {"MnuCxChequesClick", "MnuCxAuditoria aRel_Cx_Auditoria", "LblProcesso", "Caption", "Auditoria", 0},
    {"MnuCxChequesClick", nullptr, "BtnImp", "Enabled", "@sim", 0},
    {"MnuCxChequesClick", nullptr, "rdgTipoRelatorio", "Visible", "@nao", 0},
    {"MnuCxChequesClick", nullptr, "PC", "Height", nullptr, 110},
    {"MnuCxChequesClick", nullptr, "", "Height", nullptr, 230},
    {"MnuResMovDiarioClick", nullptr, "LblProcesso", "Caption", "Resumo do Movimento Diário", 0},
    {"MnuResMovDiarioClick", nullptr, "PC", "ActivePage", "TabResumo", 0},
    {"MnuResMovDiarioClick", nullptr, "PC", "Height", nullptr, 90},
    {"MnuResMovDiarioClick", nullptr, "", "Height", nullptr, 220},
    {"MnuResMovDiarioClick", nullptr, "DtInicio", "Date", "@estacao-30", 0},
    {"MnuResMovDiarioClick", nullptr, "DtFim", "Date", "@estacao", 0},
    // Event sales and reports; the screen reads the process label.
    {"MnuVdCgrClick", nullptr, "", "Cursor", "crHourGlass", 0},
    {"MnuVdCgrClick", "MnuVdCgr aVendasCgr", "LblProcesso", "Caption", "Venda em Congresso/Evento", 0},
    {"MnuVdCgrClick", "MnuAudCgr aAuditoriaCgr", "LblProcesso", "Caption", "Auditoria", 0},
    {"MnuVdCgrClick", "MnuLpCgr aListaPrCgr", "LblProcesso", "Caption", "Lista de Preços", 0},
    {"MnuVdCgrClick", "MnuResCGR aCaixaCgr_Res", "LblProcesso", "Caption", "Resumo Diário de Congresso/Evento", 0},
    {"MnuVdCgrClick", "MnuMovCgr aCaixaCgr_Mov", "LblProcesso", "Caption", "Movimento Diário de Congresso/Evento", 0},
    {"MnuVdCgrClick", "MnuVdPerCgr aAVCgr_Periodo", "LblProcesso", "Caption", "Vendas por Período", 0},
    {"MnuVdCgrClick", "MnuVdProdCgr aAVCgr_Produto", "LblProcesso", "Caption", "Vendas por Produto", 0},
    {"MnuVdCgrClick", "MnuRankCgr aAVCgr_Ranking", "LblProcesso", "Caption", "Ranking por Produto", 0},
    {"MnuVdCgrClick", "MnuExpddCgr aExpCgr_Dados", "LblProcesso", "Caption", "Exportação de dados", 0},
    {"MnuVdCgrClick", "MnuVdpgCgr aAVCgr_Pgto", "LblProcesso", "Caption", "Vendas por Forma de Pagto", 0},
    {"MnuVdCgrClick", "MnuResCGR aCaixaCgr_Res MnuMovCgr aCaixaCgr_Mov", "LblData", "Visible", "@sim", 0},
    {"MnuVdCgrClick", "MnuResCGR aCaixaCgr_Res MnuMovCgr aCaixaCgr_Mov", "EdtData", "Visible", "@sim", 0},
    {"MnuVdCgrClick", "MnuResCGR aCaixaCgr_Res MnuMovCgr aCaixaCgr_Mov", "EdtData", "Date", "@hoje", 0},
    // School sales reports: the process label selects the report.
    {"MnuVdEscolaClick", nullptr, "", "Height", nullptr, 200},
    {"MnuVdEscolaClick", "MnuVdEscRes aRel_Esc_Resumo", "LblProcesso", "Caption", "Resumo por Escola", 0},
    {"MnuVdEscolaClick", "MnuVdEscSec aRel_Esc_Secao", "LblProcesso", "Caption", "Vendas por Seção", 0},
    {"MnuVdEscolaClick", "MnuVdEscPgt aRel_Esc_Fpg", "LblProcesso", "Caption", "Vendas por Formas de Pagto", 0},
    {"MnuVdEscolaClick", "MnuVdEscPgt aRel_Esc_Fpg", "TitSecao", "Visible", "@nao", 0},
    {"MnuVdEscolaClick", "MnuVdEscPgt aRel_Esc_Fpg", "LblSecao", "Visible", "@nao", 0},
    {"MnuVdEscolaClick", "MnuVdEscPgt aRel_Esc_Fpg", "EdtSecao", "Visible", "@nao", 0},
    {"MnuVdEscolaClick", "MnuVdEscPer aRel_Esc_Periodo", "LblProcesso", "Caption", "Vendas por Período", 0},
    {"MnuVdEscolaClick", "MnuVdEscPer aRel_Esc_Periodo", "TitSecao", "Visible", "@nao", 0},
    {"MnuVdEscolaClick", "MnuVdEscPer aRel_Esc_Periodo", "LblSecao", "Visible", "@nao", 0},
    {"MnuVdEscolaClick", "MnuVdEscPer aRel_Esc_Periodo", "EdtSecao", "Visible", "@nao", 0},
    {"MnuVdEscolaClick", "MnuVdEscAud aRel_Esc_Auditoria", "LblProcesso", "Caption", "Auditoria por Escola", 0},
    {"MnuVdEscolaClick", "MnuVdEscAud aRel_Esc_Auditoria", "TitSecao", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscAud aRel_Esc_Auditoria", "TitSecao", "Caption", "Ordem", 0},
    {"MnuVdEscolaClick", "MnuVdEscAud aRel_Esc_Auditoria", "Ordem", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscAud aRel_Esc_Auditoria", "LblSecao", "Visible", "@nao", 0},
    {"MnuVdEscolaClick", "MnuVdEscAud aRel_Esc_Auditoria", "EdtSecao", "Visible", "@nao", 0},
    {"MnuVdEscolaClick", "MnuVdEscAud aRel_Esc_Auditoria", "Resumo", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscAud aRel_Esc_Auditoria", "Resumo", "Caption", "Mostrar só diferenças", 0},
    {"MnuVdEscolaClick", "MnuVdEscFxD aRel_Esc_Desconto", "LblProcesso", "Caption", "Vendas por Faixa de Desconto", 0},
    {"MnuVdEscolaClick", "MnuVdEscFxD aRel_Esc_Desconto", "Resumo", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscFxD aRel_Esc_Desconto", "Resumo", "Caption", "Relatório Resumido", 0},
    {"MnuVdEscolaClick", "MnuVdEscFxD aRel_Esc_Desconto", "Resumo", "Top", nullptr, 20},
    {"MnuVdEscolaClick", "MnuVdEscDemo aRel_Esc_Demonstrativo", "LblProcesso", "Caption", "Demonstrativo por Escola", 0},
    {"MnuVdEscolaClick", "MnuVdEscDemo aRel_Esc_Demonstrativo", "", "Height", nullptr, 230},
    {"MnuVdEscolaClick", "MnuVdEscDemo aRel_Esc_Demonstrativo", "TitSecao", "Visible", "@nao", 0},
    {"MnuVdEscolaClick", "MnuVdEscDemo aRel_Esc_Demonstrativo", "LblSecao", "Visible", "@nao", 0},
    {"MnuVdEscolaClick", "MnuVdEscDemo aRel_Esc_Demonstrativo", "EdtSecao", "Visible", "@nao", 0},
    {"MnuVdEscolaClick", "MnuVdEscDemo aRel_Esc_Demonstrativo", "Resumo", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscDemo aRel_Esc_Demonstrativo", "Resumo", "Caption", "Resumo por Série", 0},
    {"MnuVdEscolaClick", "MnuVdEscDemo aRel_Esc_Demonstrativo", "TitSerie", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscDemo aRel_Esc_Demonstrativo", "DBSerie", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos", "LblProcesso", "Caption", "Vendas por Alunos", 0},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos", "Resumo", "Caption", "Resumo por Série", 0},
    {"MnuVdEscolaClick", "MnuVdEscPend aRel_Esc_Detalhado", "LblProcesso", "Caption", "Detalhado por Escola", 0},
    {"MnuVdEscolaClick", "MnuVdEscPend aRel_Esc_Detalhado", "Resumo", "Caption", "Relatório Resumido", 0},
    {"MnuVdEscolaClick", "MnuVdEscProd aRel_Esc_Editora", "LblProcesso", "Caption", "Vendas por Produtos", 0},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos MnuVdEscPend aRel_Esc_Detalhado MnuVdEscProd aRel_Esc_Editora", "Resumo", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos MnuVdEscPend aRel_Esc_Detalhado MnuVdEscProd aRel_Esc_Editora", "Resumo", "Top", nullptr, 20},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos MnuVdEscPend aRel_Esc_Detalhado MnuVdEscProd aRel_Esc_Editora", "TitSerie", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos MnuVdEscPend aRel_Esc_Detalhado MnuVdEscProd aRel_Esc_Editora", "DBSerie", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscPend aRel_Esc_Detalhado", "", "Height", nullptr, 310},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos MnuVdEscProd aRel_Esc_Editora", "", "Height", nullptr, 340},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos MnuVdEscProd aRel_Esc_Editora", "TitAgrupar", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos MnuVdEscProd aRel_Esc_Editora", "Agrupar", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos MnuVdEscProd aRel_Esc_Editora", "VendasSite", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos MnuVdEscProd aRel_Esc_Editora", "SoPendencias", "Visible", "@sim", 0},
    {"MnuVdEscolaClick", "MnuVdEscAlunos aRel_Esc_Alunos MnuVdEscPend aRel_Esc_Detalhado MnuVdEscProd aRel_Esc_Editora", "PnProdutos", "Visible", "@sim", 0},
    // Fiscal reports: the report kind and its process label.
    {"RelFisc", "MnuNFEntrada aRel_RF_NotasEntrada", "", "vTipoRel", "E", 0},
    {"RelFisc", "MnuNFEntrada aRel_RF_NotasEntrada", "LblProcesso", "Caption", "Notas Fiscais de Entrada", 0},
    {"RelFisc", "MnuNFSaida aRel_RF_NotasSaida", "", "vTipoRel", "S", 0},
    {"RelFisc", "MnuNFSaida aRel_RF_NotasSaida", "LblProcesso", "Caption", "Notas Fiscais de Saída", 0},
    {"RelFisc", "MnuVdaCFOP aRel_RF_VendasCFOP", "", "vTipoRel", "C", 0},
    {"RelFisc", "MnuVdaCFOP aRel_RF_VendasCFOP", "LblProcesso", "Caption", "Vendas por CFOP", 0},
    {"RelFisc", "MnuCpCFOP aRel_RF_ComprasCFOP", "", "vTipoRel", "Cp", 0},
    {"RelFisc", "MnuCpCFOP aRel_RF_ComprasCFOP", "LblProcesso", "Caption", "Compras por CFOP", 0},
    {"RelFisc", "MnuNFCanc aRel_RF_Canceladas", "", "vTipoRel", "N", 0},
    {"RelFisc", "MnuNFCanc aRel_RF_Canceladas", "LblProcesso", "Caption", "Notas Fiscais Canceladas", 0},
    {"RelFisc", "MnuNFOp aRel_RF_NFOp", "", "vTipoRel", "O", 0},
    {"RelFisc", "MnuNFOp aRel_RF_NFOp", "LblProcesso", "Caption", "Notas Fiscais por Operação", 0},
    {"RelFisc", "MnuNFEmitidas aRel_RF_Emitidas", "", "vTipoRel", "NE", 0},
    {"RelFisc", "MnuNFEmitidas aRel_RF_Emitidas", "LblProcesso", "Caption", "Notas Fiscais Emitidas", 0},
    {"RelFisc", "MnuTodasOp aRel_RF_Todas", "", "vTipoRel", "T", 0},
    {"RelFisc", "MnuTodasOp aRel_RF_Todas", "LblProcesso", "Caption", "Todas as Operações", 0},
    {"RelFisc", "MnuVdaEstado aRel_RF_VendasUF", "", "vTipoRel", "V", 0},
    {"RelFisc", "MnuVdaEstado aRel_RF_VendasUF", "LblProcesso", "Caption", "Vendas por Estado", 0},
    {"RelFisc", "MnuNFCanc aRel_RF_Canceladas", "Resumo", "Visible", "@nao", 0},
    {"RelFisc", "MnuNFOp aRel_RF_NFOp", "TitOp", "Visible", "@sim", 0},
    {"RelFisc", "MnuNFOp aRel_RF_NFOp", "OP", "Visible", "@sim", 0},
    {"RelFisc", "MnuNFOp aRel_RF_NFOp", "LblOP", "Visible", "@sim", 0},
    {"RelFisc", "MnuNFOp aRel_RF_NFOp", "Resumo", "Visible", "@nao", 0},
    {"RelFisc", "MnuTodasOp aRel_RF_Todas", "OD", "Visible", "@nao", 0},
};

// Turns a table row into the typed value that the screen receives. The type matters as much as the
// content: a number gives an int, a date marker a QDate, "@sim" and "@nao" a bool, "@itens:" a
// string list and other text a QString. `hoje` is passed in by the caller, so the server's date is
// not fetched again for each row.
QVariant valorDe(const Variante& v, const QDate& hoje)
{
    // This test has to come first, because the conversion below needs a text. It looks for a null
    // pointer and not for the number 0, which is itself a valid value, for example for ItemIndex.
    if (!v.texto)
        return v.numero;
    // The table is UTF-8, and reading it as Latin-1 would spoil captions such as "Carnê - Boleto
    // Bancário". The markers are plain ASCII, so comparing them as Latin-1 literals works after
    // the conversion.
    const QString t = u8(v.texto);
    // Markers are compared as whole texts, which is why "@hoje" and "@hoje-365" need a test each.
    // The number after the dash is not parsed: another offset, such as "@hoje-30", would need its
    // own branch or it would reach the screen as literal text.
    if (t == QLatin1String("@hoje"))
        return hoje;
    // A fixed count of days and not a calendar year: from 1 March of a leap year it gives 2 March
    // of the year before, because 29 February lies in between. An invalid date stays invalid after
    // addDays.
    if (t == QLatin1String("@hoje-365"))
        return hoje.addDays(-365);
    // The workstation's own calendar, where a command asks for it.
    if (t == QLatin1String("@estacao"))
        return QDate::currentDate();
    // Gives the start of the period for MnuResMovDiarioClick, whose end is "@estacao". Run on the
    // 31st of a month it starts on the 1st of that month, so the period covers 31 days with both
    // ends counted. Each marker reads the clock for itself.
    if (t == QLatin1String("@estacao-30"))
        return QDate::currentDate().addDays(-30);
    // Both markers share one branch: the outer test admits the two words, and the returned
    // comparison is true for "@sim" and false for "@nao". The result is a real bool, as settings
    // like Visible and Enabled need.
    if (t == QLatin1String("@sim") || t == QLatin1String("@nao"))
        return t == QLatin1String("@sim");
    // The prefix "@itens:" is 7 characters long, so mid(7) keeps what follows the colon.
    // "@itens:Congresso|Produto" becomes the list "Congresso", "Produto". An item therefore cannot
    // contain "|" itself, and empty parts would be kept as empty items.
    if (t.startsWith(QLatin1String("@itens:")))
        return t.mid(7).split(QLatin1Char('|'));
    // Ordinary text passes through unchanged. An unknown or misspelt "@" marker ends here too and
    // raises no error, so a typing mistake in the table shows up as text on the screen.
    return t;
}

// Supplies the date behind the "@hoje" markers. abreComando calls it once for each command, before
// the settings are built, so the date settings of one opening that start from "@hoje" agree even
// around midnight.
QDate hojeNoServidor()
{
    Principal& p = principal();
    // Without a server clock object the workstation's date stands in, so a command can still open
    // its screen. Only a null pointer is handled here; what pegaData returns is passed on as it
    // is.
    return p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate();
}

// What a command does to the data module around its screen: `antes` may add
// presets; `depois` runs on every way out, also when the screen raised.
struct Efeito {
    // Handler name, looked up by efeitoDe. The first matching row wins, so a command that needs
    // several effects has to put them into one row.
    const char* comando;
    // Null when there is nothing to prepare. It runs after the table's settings are in the preset
    // and before Cursor is read from it, so what it appends comes last and could even ask for the
    // hourglass.
    void (*antes)(PresetTela&);
    // Null when nothing has to be undone. Both members are plain function pointers, so their
    // lambdas cannot capture: state that must pass from `antes` to `depois` has to live in shared
    // objects such as DM.
    void (*depois)();
};

// Loads inactive rows too, for the time the MnuFornExtClick screen is open. It sorts by the same
// column as the active-only query below, so the order by priority is the same with either one.
const char* const SqlFFExtTodos = "select * from FFEXT order by prioridade";
// ATIVO is a boolean column: "ativo=1" would fail on the server database.
const char* const SqlFFExtAtivos = "select * from FFEXT where ativo=true order by prioridade";

// Swaps the statement of a shared query object and loads it again. The query is closed first, so
// the new text is never set on an open result, and the last step leaves it open for whoever else
// reads the same data set. Rows are fetched afresh, so changes made while the screen was open show
// up after the second call.
void reabre(db::Query& q, const char* sql)
{
    q.close();
    q.setSql(QString::fromLatin1(sql));
    q.open();
}

// Rows may leave either function null, and abreComando checks both. An effect without a `depois`
// leaves its changes behind when the screen closes: the values put into AxLkp, the opened
// Atendente query and the operation context all stay as they were set.
const Efeito Efeitos[] = {
    // The school of the company row goes into the list's school field.
    {"MnuListaClick",
     [](PresetTela& p) {
         // Blanks are trimmed before the test, so a company row that holds only spaces counts as
         // having no school. In that case no setting is added at all, instead of one that writes
         // an empty text into DBCF.
         const QString instituicao = principal().vInstituicao.trimmed();
         if (!instituicao.isEmpty())
             p.ajustes.push_back({QStringLiteral("DBCF"), QStringLiteral("Text"), instituicao});
     },
     nullptr},
    // The write-off screen filters by the branch of the scratch lookup row.
    {"MnuFinBxClick",
     [](PresetTela&) {
         // The branch reaches the screen through the shared AxLkp row and not through a preset, so
         // it has to be in place before abreTela. EditaAxLkp comes before the assignment; keep the
         // two in this order, as in the cash closing below.
         Bib::EditaAxLkp();
         DM->AxLkp.fieldByName(QStringLiteral("FILIAL")) = principal().vFilial;
     },
     nullptr},
    {"MnuCadAtCbrClick",
     [](PresetTela&) {
         // The query is opened only when it is closed, so a result that is already loaded keeps
         // its rows and position. There is no matching close afterwards, so it stays open for
         // later users.
         if (!DM->Atendente.active())
             DM->Atendente.open();
     },
     nullptr},
    {"MnuTranspClick", nullptr, [] { DM->TRANSP.setFiltered(false); }},
    // The closing is by the logged-in user.
    {"mnuFechaCaixaClick",
     [](PresetTela&) {
         // Sets only the user, through the same shared row as above. The register number of the
         // closing takes the other route, as a setting on CxFecha that presetsDaEstacao adds.
         Bib::EditaAxLkp();
         DM->AxLkp.fieldByName(QStringLiteral("USUARIO")) = principal().vUsuario;
     },
     nullptr},
    // The event screen sells to customers; the event sale names its operation and
    // the two cash reports clear it.
    {"MnuVdCgrClick",
     [](PresetTela&) {
         // The counterpart type is set for every entry of this handler, but Op changes for some
         // only. MnuVdCgr and its action write "Venda Cgr", the two cash reports and their actions
         // clear it, and an entry such as MnuAudCgr leaves in Op whatever an earlier command put
         // there.
         ContextoOperacao& c = contexto();
         c.vTipoCF = QStringLiteral("CL");
         // Read directly from remetente(), because `antes` receives only the preset. If no entry
         // name is set, neither test matches: vTipoCF is still written and Op stays untouched.
         const QString entrada = remetente();
         if (entrada == QLatin1String("MnuVdCgr") || entrada == QLatin1String("aVendasCgr"))
             c.Op = QStringLiteral("Venda Cgr");
         else if (QStringList{QStringLiteral("MnuResCGR"), QStringLiteral("aCaixaCgr_Res"), QStringLiteral("MnuMovCgr"),
                              QStringLiteral("aCaixaCgr_Mov")}
                      .contains(entrada))
             c.Op.clear();
     },
     nullptr},
    // Every supplier database while the screen lives, only the active ones after.
    {"MnuFornExtClick", [](PresetTela&) { reabre(DM->FFExt, SqlFFExtTodos); },
     [] { reabre(DM->FFExt, SqlFFExtAtivos); }},
};

// A linear search is enough for so short a table. The pointer refers to a static row, so it stays
// valid for the whole run and the caller must not free it. comandosDeTela also uses it, as a plain
// test of whether a command has an effect.
const Efeito* efeitoDe(const QString& comando)
{
    for (const Efeito& e : Efeitos) {
        if (comando == QLatin1String(e.comando))
            return &e;
    }
    // Null is the normal answer, since most commands have no effect, so callers have to test it
    // before they read `antes` or `depois`.
    return nullptr;
}

// The commands that open another subsystem's routine by name instead of a screen.
struct Rotina {
    // These handlers also stand in TelasComandos with a null screen. That keeps comandosDeTela
    // from listing them twice, because it appends the rows of this table separately.
    const char* comando;
    // Takes the place of the screen name in the preset, so abreTela receives it in the same field
    // as a form class. Two rows may share a routine: AbreRotEmail is told apart by Tipo, 0 or 7,
    // and by its caption.
    const char* rotina;
    // The marker for "none" is negative because 0 is a real type here, used by MnuExpVdCgClick.
    int tipo;            // -1: none
    // UTF-8 text, or null to add no Caption setting.
    const char* caption; // the process caption given to it
};

const Rotina Rotinas[] = {
    {"Comissoporvendedor1Click", "AbreComVendCred", -1, nullptr},
    {"MnuExpVdCgClick", "AbreRotEmail", 0, "Vendas em congresso"},
    {"MnuExpVCXClick", "AbreRotEmail", 7, "Vendas Cupom Fiscal (NVCASH)"},
};

// The common pattern: the presets of the entry that fired, the command's effects on
// the data module around the screen, the hourglass while it lives when asked.
void abreComando(const QString& comando)
{
    // Without a sender the handler name stands in for the entry. The entry lists in Variantes hold
    // menu and action names, not handler names, so in that case only the rows with null `entradas`
    // apply and the screen opens in its general form.
    const QString entrada = remetente().isEmpty() ? comando : remetente();
    // Has to come before the effect, which receives this preset and may add to it. It is a local
    // copy, so whatever is appended lasts for this one opening and never reaches the tables.
    PresetTela preset = presetDoComando(comando, entrada, hojeNoServidor());
    const Efeito* efeito = efeitoDe(comando);
    // A local guard whose destructor calls the function it holds. That covers a normal return and
    // an exception out of abreTela alike, so DM->FFExt, for instance, goes back to the active
    // suppliers in both cases. With a null function it does nothing.
    struct Depois {
        void (*f)() = nullptr;
        ~Depois()
        {
            if (f)
                f();
        }
    } depois;
    if (efeito) {
        if (efeito->antes)
            efeito->antes(preset);
        // Armed only after `antes` has returned. If the preparation itself raises, `depois` does
        // not run, since there is no completed change for it to undo.
        depois.f = efeito->depois;
    }
    // The optional lets the hourglass be created on demand and still last until the function ends.
    // It is declared after the guard and so destroyed before it: the cursor is released first,
    // then `depois` runs.
    std::optional<Ampulheta> ampulheta;
    // Looks for a Cursor setting of the screen itself, such as the one MnuBalancoClick carries.
    // For a command without that row the text does not match "crHourGlass" and no hourglass is
    // created.
    if (preset.valor(QString(), QStringLiteral("Cursor")).toString() == QLatin1String("crHourGlass"))
        ampulheta.emplace();
    // The hourglass and `depois` are bound to the return of this call, so work that must follow
    // the screen belongs in `depois` and nothing should be moved below this line without that in
    // mind. `entrada` goes along so that the opener knows which entry fired.
    abreTela(preset, entrada);
}

// The presets that depend on the run: the closing is of this workstation's register,
// and only a user with the right to import access keys sees the automatic import.
void presetsDaEstacao(const QString& comando, PresetTela& p)
{
    if (comando == QLatin1String("mnuFechaCaixaClick")) {
        // The value comes from the main window's state at the moment of the call. It cannot stand
        // in Variantes, whose texts are fixed apart from the few "@" markers.
        p.ajustes.push_back({QStringLiteral("CxFecha"), QStringLiteral("Text"), principal().vNCaixa});
    } else if (comando == QLatin1String("MnuChaveAcessoClick")) {
        // The right is asked for once and the answer used for both settings, so the group and its
        // button cannot disagree. Both are written for a user without the right as well, with
        // false, so the result does not depend on how the screen was designed.
        const bool importa = UsuarioTemDireito(QStringLiteral("IMPCHAVE"));
        p.ajustes.push_back({QStringLiteral("grpbxImportaChaveAutomaticamente"), QStringLiteral("Visible"), importa});
        p.ajustes.push_back({QStringLiteral("btnImportacaoAutomatica"), QStringLiteral("Enabled"), importa});
    }
}

} // namespace

// Answers for each command in the two tables, including those that other modules register. An
// empty result has two meanings that it does not tell apart: a known command without a screen and
// an unknown name.
QString telaDoComando(const QString& comando)
{
    // Built on the first call and kept for the whole run; C++ guarantees that a local static is
    // initialised once, even with several threads. The tables are constant, so the map never needs
    // a refresh.
    static const QHash<QString, QString> telas = [] {
        QHash<QString, QString> t;
        for (const TelaComando& c : TelasComandos)
            t.insert(QString::fromLatin1(c.comando), c.tela ? QString::fromLatin1(c.tela) : QString());
        // This loop must come second, because inserting an existing key replaces its value.
        // Comissoporvendedor1Click first gets an empty name from its null screen and then
        // "AbreComVendCred"; in the reverse order the routine name would be lost.
        for (const Rotina& r : Rotinas)
            t.insert(QString::fromLatin1(r.comando), QString::fromLatin1(r.rotina));
        return t;
    }();
    return telas.value(comando);
}

// Builds the complete preset in three layers: the routine's type and caption, the matching rows of
// Variantes in table order, and last the settings that depend on the run. It opens nothing, but
// the result does not depend on the arguments alone: for two commands the last layer reads the
// register number or the user's rights.
PresetTela presetDoComando(const QString& comando, const QString& entrada, const QDate& hoje)
{
    // Starts with the screen or routine name and no settings. A command that no table mentions
    // keeps this state, with an empty name and an empty list.
    PresetTela p{telaDoComando(comando), {}};
    for (const Rotina& r : Rotinas) {
        if (comando == QLatin1String(r.comando)) {
            // Tests for zero or more, so type 0 is passed on as well. MnuExpVCXClick ends up with
            // "AbreRotEmail", Tipo 7 and its caption; Comissoporvendedor1Click, with -1 and a null
            // caption, gets no setting from this loop.
            if (r.tipo >= 0)
                p.ajustes.push_back({QString(), QStringLiteral("Tipo"), r.tipo});
            if (r.caption)
                p.ajustes.push_back({QString(), QStringLiteral("Caption"), u8(r.caption)});
        }
    }
    // The loop does not stop at the first match, since a command usually has several rows. For
    // MnuCxChequesClick fired by MnuCxCheques it takes the caption "Relação de Cheques", skips the
    // row of MnuCxAuditoria and then takes the four general rows, which makes five settings.
    for (const Variante& v : Variantes) {
        if (comando != QLatin1String(v.comando))
            continue;
        // Splitting and comparing whole names keeps an entry from matching a longer name that
        // merely contains it. Null `entradas` skips this test and lets the row apply to each entry
        // of the handler. The comparison is case-sensitive, so "MnuResCGR" has to be written just
        // so.
        if (v.entradas && !QString::fromLatin1(v.entradas).split(QLatin1Char(' ')).contains(entrada))
            continue;
        // Component and property names are plain ASCII, so Latin-1 is enough for them; only the
        // value may hold accents, and valorDe converts it. No check for duplicates is made, so a
        // pair that was set before is appended again.
        p.ajustes.push_back({QString::fromLatin1(v.componente), QString::fromLatin1(v.propriedade), valorDe(v, hoje)});
    }
    presetsDaEstacao(comando, p);
    return p;
}

// The list that registraComandosTelas registers: the commands with a screen in table order, then
// the routine commands. A command given its own routine elsewhere has to be added to
// ComandosDeOutros, or its name would be registered here as well.
QStringList comandosDeTela()
{
    QStringList outros;
    for (const char* c : ComandosDeOutros)
        outros << QString::fromLatin1(c);
    QStringList r;
    for (const TelaComando& c : TelasComandos) {
        const QString nome = QString::fromLatin1(c.comando);
        // A command without a screen still qualifies when it has an effect, because abreComando
        // then has something to do. Handlers with neither, such as a_NadaExecute, drop out here;
        // two of them get an empty action during registration.
        if (!outros.contains(nome) && (c.tela || efeitoDe(nome)))
            r << nome;
    }
    // Appended without consulting ComandosDeOutros or looking for duplicates. This relies on the
    // three routine handlers having a null screen and no effect, so that the loop above has not
    // listed them already.
    for (const Rotina& x : Rotinas)
        r << QString::fromLatin1(x.comando);
    return r;
}

// Has to run before a menu entry can reach these commands. The lambda captures the name by value:
// `c` refers to an element of a temporary list that is gone when the loop ends, while the
// registered action is called much later.
void registraComandosTelas()
{
    for (const QString& c : comandosDeTela())
        registraComando(c, [c] { abreComando(c); });
    // Entries that only open their sub-menu or drop-down.
    for (const char* nada : {"a_NadaExecute", "MnuComissVendCredClick"})
        registraComando(QString::fromLatin1(nada), [] {});
}

} // namespace nvx::core
