// Tests of the code conversions: every list walked both ways through its own
// routines (each pair, letter case, the fallback), then the ties and
// fallbacks that the fiscal formats fix, the event codes and the DANFE texts.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/dfconversaoeventos.h"
#include "fiscal/nfe_model/dfconversaoimpostos.h"
#include "fiscal/nfe_model/dfconversaonfe.h"
#include "fiscal/nfe_model/dfconversaopagamento.h"
#include "fiscal/nfe_model/dfconversaosat.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace nvx::nfe;
using nvx::u8;

namespace {

// Walks one list through its routines: each code reads as the last pair with
// that code, in any letter case; each value writes the last code it has; an
// unknown code reads as the first pair with ok false.
template <class E, std::size_t N>
void percorrer(const char* nome, const ParCodigo<E> (&lista)[N], std::type_identity_t<QString (*)(E)> paraTexto,
               std::type_identity_t<E (*)(bool&, const QString&)> textoPara)
{
    // The same assertions run for every list, so the trace adds the list's name to a failure,
    // which would otherwise show only this shared function.
    SCOPED_TRACE(nome);
    // Expected results come from the list itself, by a full inner scan for each pair with no early
    // exit, so the last match wins in both directions. With the pairs {"", A} and {"3", A}, both
    // codes read as A, but A is written "3".
    for (const auto& par : lista) {
        const QString codigo = QString::fromUtf8(par.codigo);
        E esperado = par.valor;
        QString escrito;
        for (const auto& outro : lista) {
            // Codes that differ only in letter case count as one code here, because the readers
            // must accept any case. If two such codes carried different values, the later pair
            // would be the expected one.
            if (codigo.compare(QString::fromUtf8(outro.codigo), Qt::CaseInsensitive) == 0)
                esperado = outro.valor;
            // Overwritten at each pair that holds the same value, so it ends as the last code. The
            // scan also meets par itself, so at least one code is found.
            if (outro.valor == par.valor)
                escrito = QString::fromUtf8(outro.codigo);
        }
        // A list that serves one direction only comes with a null routine for the other, and that
        // half is skipped.
        if (textoPara) {
            for (const QString& t : {codigo, codigo.toLower(), codigo.toUpper()}) {
                // Starts false, so a reader that forgets to set ok on success fails the check
                // below.
                bool ok = false;
                EXPECT_EQ(textoPara(ok, t), esperado) << t.toStdString();
                EXPECT_TRUE(ok) << t.toStdString();
            }
        }
        if (paraTexto) {
            EXPECT_EQ(paraTexto(par.valor), escrito) << int(par.valor);
        }
    }
    // The fallback needs one check per list. Here ok starts true, so the reader has to clear it
    // itself. The probe text must stay out of each list that has a reader, or it would stop being
    // an unknown code.
    if (textoPara) {
        bool ok = true;
        EXPECT_EQ(textoPara(ok, QStringLiteral("#nao#")), lista[0].valor);
        EXPECT_FALSE(ok);
    }
}

// Turns the list's own name into the trace text. Lists are passed as array references, so their
// size is deduced. The enum type is deduced from the list alone, since type_identity_t keeps the
// routine parameters out of deduction, and that is what allows nullptr for an absent direction.
#define PERCORRER(lista, paraTexto, textoPara) percorrer(#lista, lista, paraTexto, textoPara)

// The walk takes its expected values from the lists, so it ties each routine to its list and not
// to fixed codes. The tests further down pin literal codes. A new list needs a line here to be
// walked at all.
TEST(Conversao, EveryListBothWays)
{
    PERCORRER(ListaTipoAmbiente, TipoAmbienteParaTexto, TextoParaTipoAmbiente);
    PERCORRER(ListaTipoEmissao, TipoEmissaoParaTexto, TextoParaTipoEmissao);
    PERCORRER(ListaProcessoEmissao, ProcessoEmissaoParaTexto, TextoParaProcessoEmissao);
    PERCORRER(ListaTipoImpressao, TipoImpressaoParaTexto, TextoParaTipoImpressao);
    PERCORRER(ListaTipoNFe, TipoNFeParaTexto, TextoParaTipoNFe);
    PERCORRER(ListaDestinoOperacao, DestinoOperacaoParaTexto, TextoParaDestinoOperacao);
    PERCORRER(ListaConsumidorFinal, ConsumidorFinalParaTexto, TextoParaConsumidorFinal);
    PERCORRER(ListaPresencaComprador, PresencaCompradorParaTexto, TextoParaPresencaComprador);
    PERCORRER(ListaIndIEDest, IndIEDestParaTexto, TextoParaIndIEDest);
    PERCORRER(ListaModeloECF, ModeloECFParaTexto, TextoParaModeloECF);
    PERCORRER(ListaIndicadorProcesso, IndicadorProcessoParaTexto, TextoParaIndicadorProcesso);
    PERCORRER(ListaIndicadorTotal, IndicadorTotalParaTexto, TextoParaIndicadorTotal);
    PERCORRER(ListaTipoViaTransp, TipoViaTranspParaTexto, TextoParaTipoViaTransp);
    PERCORRER(ListaTipoIntermedio, TipoIntermedioParaTexto, TextoParaTipoIntermedio);
    // A description table is walked for writing only, hence the null reader.
    PERCORRER(DescricoesIndicadorProcesso, IndicadorProcessoParaDescricao, nullptr);

    PERCORRER(ListaOrigemMercadoria, OrigemMercadoriaParaTexto, TextoParaOrigemMercadoria);
    PERCORRER(ListaDeterminacaoBaseIcms, DeterminacaoBaseIcmsParaTexto, TextoParaDeterminacaoBaseIcms);
    PERCORRER(ListaDeterminacaoBaseIcmsST, DeterminacaoBaseIcmsSTParaTexto, TextoParaDeterminacaoBaseIcmsST);
    PERCORRER(ListaMotivoDesoneracao, MotivoDesoneracaoParaTexto, TextoParaMotivoDesoneracao);
    PERCORRER(ListaCRT, CRTParaTexto, TextoParaCRT);
    PERCORRER(ListaCSTIPI, CSTIPIParaTexto, TextoParaCSTIPI);
    PERCORRER(ListaCSTPIS, CSTPISParaTexto, TextoParaCSTPIS);
    PERCORRER(ListaCSTCOFINS, CSTCOFINSParaTexto, TextoParaCSTCOFINS);
    PERCORRER(ListaISSQNSitTrib, ISSQNSitTribParaTexto, TextoParaISSQNSitTrib);
    PERCORRER(ListaIndISS, IndISSParaTexto, TextoParaIndISS);
    PERCORRER(ListaIndIncentivo, IndIncentivoParaTexto, TextoParaIndIncentivo);
    PERCORRER(ListaRegTribISSQN, RegTribISSQNParaTexto, TextoParaRegTribISSQN);
    // ICMS codes have one list per direction because writing and reading do not mirror each other:
    // cstPart10 is written "10", but it is read from "10part", in any letter case.
    PERCORRER(ListaCSTICMSEscrita, CSTICMSParaTexto, nullptr);
    PERCORRER(ListaCSTICMSLeitura, nullptr, TextoParaCSTICMS);
    PERCORRER(ListaCSTICMSSufixoId, CSTICMSParaSufixoId, nullptr);
    // Split for the same reason: csosnVazio is written "0", yet it is read from the empty text and
    // "0" is refused.
    PERCORRER(ListaCSOSNEscrita, CSOSNParaTexto, nullptr);
    PERCORRER(ListaCSOSNLeitura, nullptr, TextoParaCSOSN);

    PERCORRER(ListaIndicadorPagamento, IndicadorPagamentoParaTexto, TextoParaIndicadorPagamento);
    PERCORRER(ListaFormaPagamento, FormaPagamentoParaTexto, TextoParaFormaPagamento);
    PERCORRER(ListaBandeiraCartao, BandeiraCartaoParaTexto, TextoParaBandeiraCartao);
    PERCORRER(ListaTipoIntegracao, TipoIntegracaoParaTexto, TextoParaTipoIntegracao);
    PERCORRER(DescricoesFormaPagamento, FormaPagamentoParaDescricao, nullptr);
    PERCORRER(DescricoesBandeiraCartao, BandeiraCartaoParaDescricao, nullptr);

    PERCORRER(NomesTipoEvento, TipoEventoParaNome, nullptr);
    PERCORRER(ListaTipoAutor, TipoAutorParaTexto, TextoParaTipoAutor);

    PERCORRER(ListaFinalidadeNFe, FinalidadeNFeParaTexto, TextoParaFinalidadeNFe);
    PERCORRER(ListaVersaoQrCode, VersaoQrCodeParaTexto, nullptr);
    PERCORRER(ListaModeloDF, ModeloDFParaTexto, TextoParaModeloDF);
    PERCORRER(ListaVersaoDF, VersaoDFParaTexto, nullptr);
    PERCORRER(ListaTipoOperacao, TipoOperacaoParaTexto, TextoParaTipoOperacao);
    PERCORRER(ListaCondicaoVeiculo, CondicaoVeiculoParaTexto, TextoParaCondicaoVeiculo);
    PERCORRER(ListaTipoArma, TipoArmaParaTexto, TextoParaTipoArma);
    PERCORRER(ListaIndEscala, IndEscalaParaTexto, TextoParaIndEscala);
    PERCORRER(ListaModalidadeFrete, ModalidadeFreteParaTexto, TextoParaModalidadeFrete);
    PERCORRER(ListaAutorizacao, AutorizacaoParaTexto, TextoParaAutorizacao);
    PERCORRER(ListaIndIntermed, IndIntermedParaTexto, TextoParaIndIntermed);
    // The routine names run the other way round here: LayOutParaServico writes the text and
    // ServicoParaLayOut reads it.
    PERCORRER(ListaServicos, LayOutParaServico, ServicoParaLayOut);
    PERCORRER(ListaSchemaEvento, SchemaEventoParaTexto, nullptr);
    // Only the reader is walked against this list. The codes that TipoEventoParaCodigo writes are
    // checked one by one in EventCodesByPosition.
    PERCORRER(ListaTipoEventoNFe, nullptr, TextoParaTipoEvento);

    PERCORRER(ListaRegTrib, nullptr, TextoParaRegTrib);
    PERCORRER(ListaIndRatISSQN, nullptr, TextoParaIndRatISSQN);
    PERCORRER(ListaIndRegra, nullptr, TextoParaIndRegra);
    PERCORRER(ListaCodigoMP, nullptr, TextoParaCodigoMP);
    PERCORRER(DescricoesCodigoMP, CodigoMPParaDescricao, nullptr);
}

// One text-to-value case: the routine, the text, the expected value and ok.
template <class E>
void le(E (*f)(bool&, const QString&), const char* texto, E esperado, bool okEsperado)
{
    // Starts as the opposite of the expected flag, so a routine that leaves ok untouched fails in
    // both the accepted and the refused cases.
    bool ok = !okEsperado;
    EXPECT_EQ(f(ok, u8(texto)), esperado) << texto;
    EXPECT_EQ(ok, okEsperado) << texto;
}

// Pins which odd inputs are codes and which are refused. An empty text is refused by one list and
// accepted by another, so neither result can be assumed for a new list.
TEST(Conversao, DocumentCodes)
{
    le(TextoParaTipoAmbiente, "2", taHomologacao, true);
    // Unknown, padded and empty texts all give taProducao, which looks like a real answer. Only ok
    // tells the caller that nothing was recognised. The " 2" case also shows that the reader does
    // not trim spaces.
    le(TextoParaTipoAmbiente, "3", taProducao, false);
    le(TextoParaTipoAmbiente, " 2", taProducao, false);
    le(TextoParaTipoAmbiente, "", taProducao, false);
    le(TextoParaModeloECF, "2b", ECFModRef2B, true);
    // Here the empty text is a code of its own, so ok is true, and ECFModRefVazio is written back
    // as empty below.
    le(TextoParaModeloECF, "", ECFModRefVazio, true);
    le(TextoParaIndicadorTotal, "x", itNaoSomaTotalNFe, false);
    EXPECT_EQ(ModeloECFParaTexto(ECFModRefVazio), "");
    EXPECT_EQ(TipoViaTranspParaTexto(tvHandcarry), "12");
    EXPECT_EQ(IndicadorProcessoParaDescricao(ipSecexRFB), "SECEX / RFB");
    EXPECT_EQ(IndicadorProcessoParaDescricao(ipJusticaFederal), u8("JUSTIÇA FEDERAL"));
}

TEST(Conversao, TaxCodes)
{
    // Writing loses the distinction between special and plain situations: cstICMSOutraUF becomes
    // "90", cstPart10 "10" and cstRep60 "60". The written code alone therefore cannot bring the
    // original value back.
    EXPECT_EQ(CSTICMSParaTexto(cstICMSOutraUF), "90");
    EXPECT_EQ(CSTICMSParaTexto(cstPart10), "10");
    EXPECT_EQ(CSTICMSParaTexto(cstRep60), "60");
    EXPECT_EQ(CSTICMSParaTexto(cstICMSSN), "SN");
    // Reading keeps the special values apart through codes of their own: "91" gives cstICMSOutraUF
    // and "90part" gives cstPart90, while a bare "90" means cst90.
    le(TextoParaCSTICMS, "91", cstICMSOutraUF, true);
    le(TextoParaCSTICMS, "90part", cstPart90, true);
    le(TextoParaCSTICMS, "10PART", cstPart10, true);
    le(TextoParaCSTICMS, "90", cst90, true);
    le(TextoParaCSTICMS, "sn", cstICMSSN, true);
    // "99" and the empty text both give cstVazio, but only the empty one is accepted. A caller
    // that ignores ok would take a bad code for an absent one.
    le(TextoParaCSTICMS, "99", cstVazio, false);
    le(TextoParaCSTICMS, "", cstVazio, true);
    // The written "0" does not read back as a known code. It still yields csosnVazio, but through
    // the fallback, with ok false.
    EXPECT_EQ(CSOSNParaTexto(csosnVazio), "0");
    le(TextoParaCSOSN, "", csosnVazio, true);
    le(TextoParaCSOSN, "0", csosnVazio, false);
    EXPECT_EQ(CRTParaTexto(crtRegimeNormal), "3");
    // The codes "3" and empty both read as crtRegimeNormal with ok true. "4" gives the same value
    // as the fallback, so again the flag carries the difference.
    le(TextoParaCRT, "3", crtRegimeNormal, true);
    le(TextoParaCRT, "", crtRegimeNormal, true);
    le(TextoParaCRT, "4", crtRegimeNormal, false);
    // "0" is a real code for RTISSNenhum, whereas "7" only falls back to it.
    le(TextoParaRegTribISSQN, "0", RTISSNenhum, true);
    le(TextoParaRegTribISSQN, "7", RTISSNenhum, false);
    EXPECT_EQ(DeterminacaoBaseIcmsParaTexto(dbiNenhum), "");
    le(TextoParaDeterminacaoBaseIcms, "", dbiNenhum, true);
    EXPECT_EQ(CSTIPIParaTexto(ipi49), "49");
    le(TextoParaCSTPIS, "98", pis98, true);
    le(TextoParaCSTCOFINS, "75", cof75, true);
    // Each row gives a CSOSN value, its group suffix and its Id suffix. Several values share one
    // group: 103, 300 and 400 use "102" with "10d", and 203 uses "202" with "10f". Both columns
    // are needed, since the Id suffix cannot be worked out from the value's number.
    const struct {
        TdfCSOSNIcms csosn;
        const char *grupo, *id;
    } sufixos[] = {
        {csosnVazio, "", ""},       {csosn101, "101", "10c"}, {csosn102, "102", "10d"}, {csosn103, "102", "10d"},
        {csosn201, "201", "10e"},   {csosn202, "202", "10f"}, {csosn203, "202", "10f"}, {csosn300, "102", "10d"},
        {csosn400, "102", "10d"},   {csosn500, "500", "10g"}, {csosn900, "900", "10h"},
    };
    for (const auto& c : sufixos) {
        EXPECT_EQ(CSOSNParaSufixoGrupo(c.csosn), c.grupo) << int(c.csosn);
        EXPECT_EQ(CSOSNParaSufixoId(c.csosn), c.id) << int(c.csosn);
    }
    EXPECT_EQ(CSTICMSParaSufixoId(cst90), "12");
    EXPECT_EQ(CSTICMSParaSufixoId(cstRep60), "10b");
    // cst45 has no suffix and gives an empty text, with no flag to report it.
    EXPECT_EQ(CSTICMSParaSufixoId(cst45), "");
    EXPECT_EQ(MotivoDesoneracaoParaTexto(mdiSolicitadoFisco), "90");
}

// Payment codes are matched as whole texts, not as numbers, and each reader has its own fallback
// value.
TEST(Conversao, PaymentCodes)
{
    EXPECT_EQ(FormaPagamentoParaTexto(fpPagamentoInstantaneo), "17");
    EXPECT_EQ(FormaPagamentoParaTexto(fpSemPagamento), "90");
    le(TextoParaFormaPagamento, "98", fpRegimeEspecial, true);
    le(TextoParaFormaPagamento, "20", fpDinheiro, false);
    // A single digit is neither padded nor converted to a number, so "1" is refused and falls back
    // to fpDinheiro, just as the unknown "20" does.
    le(TextoParaFormaPagamento, "1", fpDinheiro, false);
    le(TextoParaBandeiraCartao, "99", bcOutros, true);
    le(TextoParaBandeiraCartao, "10", bcVisa, false);
    // The empty text is a valid code for both the payment indicator and the integration type, so
    // an absent field reads with ok true.
    EXPECT_EQ(IndicadorPagamentoParaTexto(ipNenhum), "");
    le(TextoParaIndicadorPagamento, "", ipNenhum, true);
    le(TextoParaTipoIntegracao, "", tiNaoInformado, true);
    // Descriptions are compared character by character, including accents, spaces and capitals, so
    // even a small change of wording in a table fails here.
    EXPECT_EQ(FormaPagamentoParaDescricao(fpPagamentoInstantaneo), u8("Pagamento Instantâneo (PIX)"));
    EXPECT_EQ(FormaPagamentoParaDescricao(fpDepositoBancario), u8("Deposito Bancário"));
    EXPECT_EQ(BandeiraCartaoParaDescricao(bcDinersClub), "Diners Club");
    EXPECT_EQ(BandeiraCartaoParaDescricao(bcAmericanExpress), "AmericanExpress");
}

// Literal codes for chosen events guard the pairing of event and code. A value inserted or moved
// in the event enum without its code would show up as a mismatch here.
TEST(Conversao, EventCodesByPosition)
{
    EXPECT_EQ(TipoEventoParaCodigo(teCancelamento), "110111");
    EXPECT_EQ(TipoEventoParaCodigo(teCCe), "110110");
    EXPECT_EQ(TipoEventoParaCodigo(teManifDestConfirmacao), "210200");
    EXPECT_EQ(TipoEventoParaCodigo(teEPECNFe), "110140");
    // teNaoMapeado still has a text of its own, "-99999", and not an empty one.
    EXPECT_EQ(TipoEventoParaCodigo(teNaoMapeado), "-99999");
    EXPECT_EQ(TipoEventoParaCodigo(teCTeAutorizado), "000000");
    // Two events share "110112", so the code does not identify the event. TextoParaTipoEvento
    // settles the tie below: it reads "110112" as teCancSubst, and teEncerramento does not survive
    // a round trip.
    EXPECT_EQ(TipoEventoParaCodigo(teEncerramento), "110112");
    EXPECT_EQ(TipoEventoParaCodigo(teCancSubst), "110112");
    EXPECT_EQ(TipoEventoParaCodigo(tePagamentoOperacao), "110116");
    EXPECT_EQ(TipoEventoParaCodigo(teAtorInteressadoNFe), "110150");
    EXPECT_EQ(TipoEventoParaNome(teCCe), "CCe");
    EXPECT_EQ(TipoEventoParaNome(teCancSubst), "CancelamentoPorSubstituicao");
    // The name need not drop the enumerator's prefix: this event is named "teComprEntregaNFe",
    // while teCCe is just "CCe".
    EXPECT_EQ(TipoEventoParaNome(teComprEntregaNFe), "teComprEntregaNFe");
    EXPECT_EQ(TipoEventoParaNome(teautorizadoServMultimodal), "AutorizadoServMultimodal");
    // These events have no name and give an empty text, so a caller must not rely on the name
    // being filled.
    for (TdfTpEvento e : {teComprEntrega, teCancComprEntrega, teInclusaoDFe, teAutorizadoSubstituicao,
                          teAutorizadoAjuste, teLiberacaoPrazoCancelado, tePagamentoOperacao})
        EXPECT_EQ(TipoEventoParaNome(e), "") << int(e);
    EXPECT_EQ(TipoAutorParaTexto(taFisco), "5");
    le(TextoParaTipoAutor, "4", taEmpresaEmitente, false);
    le(TextoParaTipoEvento, "110111", teCancelamento, true);
    le(TextoParaTipoEvento, "110112", teCancSubst, true);
    // An unknown event code gives teNaoMapeado with ok false, so here the fallback value itself
    // also marks the failure.
    le(TextoParaTipoEvento, "110199", teNaoMapeado, false);
}

TEST(Conversao, NFeLayoutsSchemasAndVersions)
{
    le(TextoParaModeloDF, "65", moNFCe, true);
    le(TextoParaModeloDF, "99", moNFe, false);
    le(TextoParaIndIntermed, "", iiSemOperacao, true);
    le(TextoParaIndEscala, "s", ieRelevante, true);
    // Service names follow the same any-case rule as the short codes, and an unknown service falls
    // back to LayNfeRecepcao, a usable layout, with ok false.
    le(ServicoParaLayOut, "RecepcaoEvento", LayNFeEventoAN, true);
    le(ServicoParaLayOut, "recepcaoevento", LayNFeEventoAN, true);
    le(ServicoParaLayOut, "Outro", LayNfeRecepcao, false);
    EXPECT_EQ(LayOutParaServico(LayNfeConsulta), "NfeConsultaProtocolo");
    // The schema text is the enumerator's name without its "sch" prefix, with the letter case
    // kept.
    EXPECT_EQ(SchemaParaTexto(schNfe), "Nfe");
    EXPECT_EQ(SchemaParaTexto(schconsReciNFe), "consReciNFe");
    EXPECT_EQ(SchemaParaTexto(schAtorInteressadoNFe), "AtorInteressadoNFe");
    EXPECT_EQ(LayOutParaSchema(LayNfeAutorizacao), schNfe);
    EXPECT_EQ(LayOutParaSchema(LayNfeRetAutorizacao), schretEnviNFe);
    // A layout number outside the known ones must give schErro and not some neighbouring schema.
    EXPECT_EQ(LayOutParaSchema(TLayOut(99)), schErro);
    bool ok = false;
    // Chains three routines, from service name to layout to schema to schema text, so a mismatch
    // between any two of the tables shows here.
    EXPECT_EQ(SchemaParaTexto(LayOutParaSchema(ServicoParaLayOut(ok, "NfeStatusServico"))), "consStatServ");
    EXPECT_EQ(SchemaEventoParaTexto(schcancNFe), "e110111");
    // A schema that is not an event schema gives an empty text.
    EXPECT_EQ(SchemaEventoParaTexto(schNfe), "");
    EXPECT_EQ(ModeloDFParaPrefixo(moNFCe), "NFCe");
    EXPECT_EQ(ModeloDFParaPrefixo(moNFe), "NFe");
    // Numbers between versions go to a lower known one: 2.5 gives ve200 and 4.01 gives ve400,
    // while 3.0 and 3.10 stay apart as ve300 and ve310. The flag is read once, after the last of
    // these calls.
    EXPECT_EQ(NumeroParaVersaoDF(ok, 3.10), ve310);
    EXPECT_EQ(NumeroParaVersaoDF(ok, 2.5), ve200);
    EXPECT_EQ(NumeroParaVersaoDF(ok, 3.0), ve300);
    EXPECT_EQ(NumeroParaVersaoDF(ok, 4.01), ve400);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(VersaoDFParaNumero(ve310), 3.1);
    EXPECT_EQ(VersaoDFParaTexto(ve400), "4.00");
    EXPECT_DOUBLE_EQ(VersaoQrCodeParaNumero(veqr200), 2);
    EXPECT_DOUBLE_EQ(VersaoQrCodeParaNumero(veqr000), 0);
}

TEST(Conversao, DanfeDescriptions)
{
    // The same freight value changes its wording with the layout version: "EMITENTE" for ve310 and
    // "REMETENTE" for ve400. That is why the version is a parameter.
    EXPECT_EQ(ModalidadeFreteParaDescricao(mfContaEmitente, ve310), "0 - EMITENTE");
    EXPECT_EQ(ModalidadeFreteParaDescricao(mfContaEmitente, ve400), "0 - REMETENTE");
    EXPECT_EQ(ModalidadeFreteParaDescricao(mfContaDestinatario, ve400), "1 - DESTINATARIO");
    EXPECT_EQ(ModalidadeFreteParaDescricao(mfSemFrete, ve200), "9 - SEM FRETE");
    // An undefined code is put straight before the message with no hyphen, as in "27NÃO DEFINIDO",
    // whereas a known one has the hyphen, as in "26-MOTOR-CASA".
    EXPECT_EQ(TipoVeiculoParaDescricao(27), u8("27NÃO DEFINIDO"));
    EXPECT_EQ(TipoVeiculoParaDescricao(26), "26-MOTOR-CASA");
    EXPECT_EQ(TipoRestricaoParaDescricao(5), u8("5NÃO DEFINIDO"));
    EXPECT_EQ(TipoRestricaoParaDescricao(0), u8("0-NÃO HÁ"));
    EXPECT_EQ(TipoRestricaoParaDescricao(9), "9-OUTRAS");
    EXPECT_EQ(EspecieVeiculoParaDescricao(8), u8("8NÃO DEFINIDA"));
    // Colour codes are texts, so "0" does not match a two-digit code, and an unknown text is
    // repeated as given before the message.
    EXPECT_EQ(CorDENATRANParaDescricao("01"), "01-AMARELO");
    EXPECT_EQ(CorDENATRANParaDescricao("xx"), u8("xxNÃO DEFINIDA"));
    EXPECT_EQ(CorDENATRANParaDescricao("0"), u8("0NÃO DEFINIDA"));
    EXPECT_EQ(TipoCombustivelParaDescricao("18"), u8("18-GASOLINA/ELÉTRICO"));
    EXPECT_EQ(TipoCombustivelParaDescricao("19"), u8("19NÃO DEFINIDO"));
    EXPECT_EQ(VINParaDescricao("R"), "R-REMARCADO");
    // Unlike the code readers, this routine distinguishes letter case: "r" is not "R". Its message
    // for an undefined value also leaves the input out.
    EXPECT_EQ(VINParaDescricao("r"), u8("NÃO DEFINIDA"));
    EXPECT_EQ(CondicaoVeiculoParaDescricao(cvSemiAcabado), "3-SEMI-ACABADO");
    EXPECT_EQ(TipoOperacaoParaDescricao(toVendaConcessionaria), u8("1-VENDA CONCESSIONÁRIA"));
    EXPECT_EQ(TipoArmaParaDescricao(taUsoRestrito), "1-USO RESTRITO");
}

TEST(Conversao, SatCouponCodes)
{
    // Both "0" and "3" are accepted as RTRegimeNormal, while "2" reaches the same value only as
    // the fallback, with ok false.
    le(TextoParaRegTrib, "0", RTRegimeNormal, true);
    le(TextoParaRegTrib, "3", RTRegimeNormal, true);
    le(TextoParaRegTrib, "1", RTSimplesNacional, true);
    le(TextoParaRegTrib, "2", RTRegimeNormal, false);
    le(TextoParaIndRegra, "T", irTruncamento, true);
    le(TextoParaIndRegra, "t", irTruncamento, true);
    // The empty text is not a code in this list, so it is refused and gives irArredondamento.
    le(TextoParaIndRegra, "", irArredondamento, false);
    le(TextoParaIndRatISSQN, "s", irSim, true);
    le(TextoParaCodigoMP, "99", mpOutros, true);
    // The coupon has its own set of payment codes: "17" is unknown here and falls back to
    // mpDinheiro, although the NF-e payment list uses it for fpPagamentoInstantaneo.
    le(TextoParaCodigoMP, "17", mpDinheiro, false);
    EXPECT_EQ(CodigoMPParaDescricao(mpCartaodeDebito), u8("Cartão de Débito"));
    EXPECT_EQ(CodigoMPParaDescricao(mpOutros), "Outros");
}

} // namespace
