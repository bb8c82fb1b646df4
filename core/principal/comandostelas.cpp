#include "core/principal/comandostelas.h"

#include "core/bib/bib_sql.h"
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

struct TelaComando {
    const char* comando;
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
    "mnuFechaCaixaClick", "mnuSangriaClick", "mnuSuprimentoClick", "MnuFechamClick", "mnuMovDClick",
    "MnuMapaVndClick", "MnuCxChequesClick", "MnuResMovDiarioClick", "MnuConsStatusClick", "MnuConsNFeClick",
    "MnuCancNFeClick", "MnuContNFeClick", "MnuInutNFeClick", "MnuNFeNaoAutClick", "MnuCartaNFeClick",
    "MnuChaveAcessoClick", "MnuSubstCFClick", "EstornoDevoluoNFe1Click", "MnuRestCtrNFClick", "MnuESB",
    "MnuVdCgrClick", "MnuVdEscolaClick", "RelFisc", "mntAtualizarSchemaseReportClick", "mntDownloadSATClick",
    "BtnSairClick", "BtnSenhaClick", "RotinaNova",
    // The housekeeping commands (comandosgerais).
    "MnuUsuariosClick", "MnuSenhasClick", "mntParametrosEmpresaClick", "mntParametrosMaquinaClick",
    "MnuHistVerClick", "MnuAtVersaoClick", "MnuSobreClick", "SQLClick", "CadCF", "MnuDirDemoClick",
    "BtnAjudaClick",
};

// The presets of the commands that deviate from the plain pattern, in the order the
// command writes them. `entradas` null: every entry of the handler. A text value
// starting with "@" is resolved when the command runs: "@hoje" and "@hoje-365" the
// server's date, "@sim"/"@nao" true and false, "@itens:" a list split at "|".
struct Variante {
    const char* comando;
    const char* entradas;
    const char* componente;
    const char* propriedade;
    const char* texto; // null: `numero`
    int numero;
};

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
    {"MnuAltVctClick", nullptr, "", "Cursor", "crHourGlass", 0},
};

QVariant valorDe(const Variante& v, const QDate& hoje)
{
    if (!v.texto)
        return v.numero;
    const QString t = u8(v.texto);
    if (t == QLatin1String("@hoje"))
        return hoje;
    if (t == QLatin1String("@hoje-365"))
        return hoje.addDays(-365);
    if (t == QLatin1String("@sim") || t == QLatin1String("@nao"))
        return t == QLatin1String("@sim");
    if (t.startsWith(QLatin1String("@itens:")))
        return t.mid(7).split(QLatin1Char('|'));
    return t;
}

QDate hojeNoServidor()
{
    Principal& p = principal();
    return p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate();
}

// What a command does to the data module around its screen: `antes` may add
// presets; `depois` runs on every way out, also when the screen raised.
struct Efeito {
    const char* comando;
    void (*antes)(PresetTela&);
    void (*depois)();
};

const char* const SqlFFExtTodos = "select * from FFEXT order by prioridade";
// ATIVO is a boolean column: "ativo=1" would fail on the server database.
const char* const SqlFFExtAtivos = "select * from FFEXT where ativo=true order by prioridade";

void reabre(db::Query& q, const char* sql)
{
    q.close();
    q.setSql(QString::fromLatin1(sql));
    q.open();
}

const Efeito Efeitos[] = {
    // The school of the company row goes into the list's school field.
    {"MnuListaClick",
     [](PresetTela& p) {
         const QString instituicao = principal().vInstituicao.trimmed();
         if (!instituicao.isEmpty())
             p.ajustes.push_back({QStringLiteral("DBCF"), QStringLiteral("Text"), instituicao});
     },
     nullptr},
    // The write-off screen filters by the branch of the scratch lookup row.
    {"MnuFinBxClick",
     [](PresetTela&) {
         Bib::EditaAxLkp();
         DM->AxLkp.fieldByName(QStringLiteral("FILIAL")) = principal().vFilial;
     },
     nullptr},
    {"MnuCadAtCbrClick",
     [](PresetTela&) {
         if (!DM->Atendente.active())
             DM->Atendente.open();
     },
     nullptr},
    {"MnuTranspClick", nullptr, [] { DM->TRANSP.setFiltered(false); }},
    // Every supplier database while the screen lives, only the active ones after.
    {"MnuFornExtClick", [](PresetTela&) { reabre(DM->FFExt, SqlFFExtTodos); },
     [] { reabre(DM->FFExt, SqlFFExtAtivos); }},
};

const Efeito* efeitoDe(const QString& comando)
{
    for (const Efeito& e : Efeitos) {
        if (comando == QLatin1String(e.comando))
            return &e;
    }
    return nullptr;
}

// The commands that open another subsystem's routine by name instead of a screen.
struct Rotina {
    const char* comando;
    const char* rotina;
    int tipo;            // -1: none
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
    const QString entrada = remetente().isEmpty() ? comando : remetente();
    PresetTela preset = presetDoComando(comando, entrada, hojeNoServidor());
    const Efeito* efeito = efeitoDe(comando);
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
        depois.f = efeito->depois;
    }
    std::optional<Ampulheta> ampulheta;
    if (preset.valor(QString(), QStringLiteral("Cursor")).toString() == QLatin1String("crHourGlass"))
        ampulheta.emplace();
    abreTela(preset, entrada);
}

} // namespace

QString telaDoComando(const QString& comando)
{
    static const QHash<QString, QString> telas = [] {
        QHash<QString, QString> t;
        for (const TelaComando& c : TelasComandos)
            t.insert(QString::fromLatin1(c.comando), c.tela ? QString::fromLatin1(c.tela) : QString());
        for (const Rotina& r : Rotinas)
            t.insert(QString::fromLatin1(r.comando), QString::fromLatin1(r.rotina));
        return t;
    }();
    return telas.value(comando);
}

PresetTela presetDoComando(const QString& comando, const QString& entrada, const QDate& hoje)
{
    PresetTela p{telaDoComando(comando), {}};
    for (const Rotina& r : Rotinas) {
        if (comando == QLatin1String(r.comando)) {
            if (r.tipo >= 0)
                p.ajustes.push_back({QString(), QStringLiteral("Tipo"), r.tipo});
            if (r.caption)
                p.ajustes.push_back({QString(), QStringLiteral("Caption"), u8(r.caption)});
        }
    }
    for (const Variante& v : Variantes) {
        if (comando != QLatin1String(v.comando))
            continue;
        if (v.entradas && !QString::fromLatin1(v.entradas).split(QLatin1Char(' ')).contains(entrada))
            continue;
        p.ajustes.push_back({QString::fromLatin1(v.componente), QString::fromLatin1(v.propriedade), valorDe(v, hoje)});
    }
    return p;
}

QStringList comandosDeTela()
{
    QStringList outros;
    for (const char* c : ComandosDeOutros)
        outros << QString::fromLatin1(c);
    QStringList r;
    for (const TelaComando& c : TelasComandos) {
        const QString nome = QString::fromLatin1(c.comando);
        if (!outros.contains(nome) && (c.tela || efeitoDe(nome)))
            r << nome;
    }
    for (const Rotina& x : Rotinas)
        r << QString::fromLatin1(x.comando);
    return r;
}

void registraComandosTelas()
{
    for (const QString& c : comandosDeTela())
        registraComando(c, [c] { abreComando(c); });
    // Entries that only open their sub-menu or drop-down.
    for (const char* nada : {"a_NadaExecute", "MnuComissVendCredClick"})
        registraComando(QString::fromLatin1(nada), [] {});
}

} // namespace nvx::core
