/*
 * Turns the document model into the XML of an NF-e or NFC-e. GerarXml drives the work: it settles
 * the layout version and the access key, then calls the group writers in the order the layout
 * needs, all of them appending to the one generator, FGerador. Content problems do not stop the
 * writing; they collect as alerts in that generator, and the result only says whether there were
 * any. The key comes first because the identification group, the Id attribute and the signature
 * reference are taken from it. Writing also changes the model: key, check digit, signature data
 * and, in old layouts, the recipient's IE indicator.
 */
#include "fiscal/nfe_model/tnfew.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/municipios.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_model/ufs.h"

using namespace Qt::Literals::StringLiterals;

namespace nvx::nfe {

namespace {

const QString ConteudoInvalido = u"Conteúdo inválido"_s;
const QString DescricaoUF = u"Sigla da UF"_s;
const QString DescricaoCodigoUF = u"Código do UF (Unidade da Federação)"_s;
const QString DescricaoMunicipio = u"Código do Município"_s;
// Written by GerarDest in place of the recipient's own name when the document is issued in the
// test environment.
const QString NomeHomologacao = u"NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s;

// Judges what Aparar leaves, not the raw text. GerarXml uses it to decide whether the avulsa,
// retirada and entrega groups are written at all.
bool branco(const QString& texto)
{
    return Aparar(texto).isEmpty();
}

} // namespace

TNFeW::TNFeW(TNFe& nfe) : FNFe(nfe)
{
    FGerador.IgnorarTagNivel = u"|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|"_s;
    FGerador.Opcoes.QuebraLinha = u";"_s;
}

double TNFeW::versao() const
{
    return FNFe.infNFe.Versao();
}

// Any model other than 55 counts as NFC-e here, an unset 0 included.
bool TNFeW::nfce() const
{
    return FNFe.Ide.modelo != 55;
}

// The offset is that of the issuer's state at the given moment, so the same state can give
// different offsets for different dates. The text has 19 characters and the offset 6, as in
// 2024-01-10T08:00:00-03:00, which makes the 25 that the callers declare as the field size.
QString TNFeW::dataHora(TDateTime valor) const
{
    return DataHoraParaXML(valor) + ObterFusoHorario(ObterSiglaUF(FNFe.Ide.cUF), valor);
}

// Depends on FUsar_tcDe4, which GerarXml sets from the layout version before any group is written.
// From 3.10 a rate uses tcDe4 with a limit of 7, before that tcDe2 with a limit of 5.
void TNFeW::wTaxa(const QString& id, const QString& tag, Currency valor, const QString& descricao, int req)
{
    if (FUsar_tcDe4)
        FGerador.wCampo(tcDe4, id, tag, 1, 7, req, valor, descricao);
    else
        FGerador.wCampo(tcDe2, id, tag, 1, 5, req, valor, descricao);
}

void TNFeW::wValor(const QString& id, const QString& tag, Currency valor, const QString& descricao, int req)
{
    FGerador.wCampo(tcDe2, id, tag, 1, 15, req, valor, descricao);
}

// Only reports. The callers have already written all the occurrences, including those beyond the
// maximum.
void TNFeW::alertaOcorrencias(const QString& id, const QString& tag, int maximo, const QString& descricao)
{
    FGerador.wAlerta(id, tag, descricao,
                     u"Número de ocorrências maior que o máximo permitido - Máximo "_s + QString::number(maximo));
}

void TNFeW::alertaInvalido(const QString& id, const QString& tag, const QString& descricao)
{
    FGerador.wAlerta(id, tag, descricao, ConteudoInvalido);
}

void TNFeW::alertaUF(const QString& id, const QString& uf, const QString& descricao)
{
    if (!SiglaUFValida(uf))
        alertaInvalido(id, u"UF"_s, descricao);
}

void TNFeW::alertaMunicipio(const QString& id, const QString& tag, int codigo, const QString& descricao)
{
    if (!CodigoMunicipioValido(codigo))
        alertaInvalido(id, tag, descricao);
}

// Returns the municipality to be written and leaves the model alone. A country other than 1058, 0
// included, replaces whatever was given by the fixed triple 9999999, EXTERIOR, EX.
TNFeW::Municipio TNFeW::normalizar(int codigo, const QString& nome, const QString& uf, int pais) const
{
    Municipio m = pais == 1058 ? Municipio{codigo, nome, uf} : Municipio{9999999, u"EXTERIOR"_s, u"EX"_s};
    // With the option on, a missing half is filled from the other. Code 0 with a name and state
    // looks up the code; a code with an empty name looks up the name. The foreign triple has both
    // halves and passes through unchanged.
    if (FOpcoes.NormatizarMunicipios) {
        if (m.codigo == 0 && m.nome != u"EXTERIOR")
            m.codigo = CodigoMunicipioPorNome(m.nome, m.uf, FOpcoes.PathArquivoMunicipios);
        else if (m.nome.isEmpty() && m.codigo != 9999999)
            m.nome = NomeMunicipioPorCodigo(m.codigo, FOpcoes.PathArquivoMunicipios);
    }
    return m;
}

// Returns true when the run raised no alert. On false the XML has still been built in full, so the
// caller has to look at the alerts to judge it.
bool TNFeW::GerarXml()
{
    TNFe& n = FNFe;
    // The result depends on this list being empty, so alerts from an earlier run must go first.
    FGerador.ListaDeAlertas.clear();
    FUsar_tcDe4 = versao() >= 3.10;
    // VersaoStr is the attribute as written in the tag. In versao="4.00" the name, the equals sign
    // and the quote take 8 characters, and the next 4 are 4.00.
    FVersao = n.infNFe.VersaoStr().mid(8, 4);

    FChaveNFe = ChaveDosCampos(n);
    // ChaveDosCamposLida is what the fields gave when the document was read. If they still give
    // the same key, nothing that forms it has changed and the Id that was read stays, even where
    // it disagrees with the fields. Rebuilding it would break the link with a signature or
    // protocol made for that Id.
    if (!n.infNFe.IDLido.isEmpty() && FChaveNFe == n.infNFe.ChaveDosCamposLida) {
        // A document read from XML whose fields are as read: its key is kept.
        n.infNFe.ID = n.infNFe.IDLido;
        n.Ide.cDV = n.infNFe.cDVLido;
        FChaveNFe = ApenasDigitos(n.infNFe.ID);
        FGerador.wAlerta(u"A03"_s, u"Id"_s, u"Chave de acesso"_s, AlertaChaveLida(n));
    } else {
        // A new or altered document gets its key from the fields. The check digit and the numeric
        // code are then copied back into Ide, so that the identification group agrees with the Id.
        n.infNFe.ID = u"NFe"_s + FChaveNFe;
        n.Ide.cDV = DigitoDaChave(n.infNFe.ID);
        n.Ide.cNF = CodigoNumericoDaChave(n.infNFe.ID);
    }

    FGerador.IniciarArquivo();
    FGerador.Opcoes.NivelIdentacao = 0;
    // A protocol number means an authorised document, which is wrapped in nfeProc. The same flag
    // closes the envelope at the end, so it is worked out once.
    const bool envelope = !n.procNFe.nProt.isEmpty();
    const QString ns = u"xmlns=\""_s + QString(NamespaceNFe) + u'"';
    if (envelope)
        FGerador.wGrupo(u"nfeProc "_s + n.infNFe.VersaoStr() + u' ' + ns);
    FGerador.wGrupo(u"NFe "_s + ns);
    FGerador.wGrupo(u"infNFe "_s + n.infNFe.VersaoStr() + u" Id=\"" + n.infNFe.ID + u'"');

    GerarIde();
    GerarEmit();
    if (!branco(n.Avulsa.CNPJ))
        GerarAvulsa();
    // Model 55 always carries a recipient. For an NFC-e the group appears only if there is a CNPJ
    // or CPF, a foreign document or an address with state EX.
    if (!n.Dest.CNPJCPF.isEmpty() || !n.Dest.idEstrangeiro.isEmpty() || n.Dest.EnderDest.UF == u"EX" || !nfce())
        GerarDest();
    // The pickup place is normalised with the issuer's country, not with a country of its own.
    if (!branco(n.Retirada.xLgr))
        GerarLocal(u"retirada"_s, u"F"_s, n.Retirada,
                   normalizar(n.Retirada.cMun, n.Retirada.xMun, n.Retirada.UF, n.Emit.EnderEmit.cPais));
    // The delivery place skips normalizar: its code, name and state go out exactly as filled in.
    if (!branco(n.Entrega.xLgr))
        GerarLocal(u"entrega"_s, u"G"_s, n.Entrega, Municipio{n.Entrega.cMun, n.Entrega.xMun, n.Entrega.UF});
    GerarautXML();
    GerarDet();
    GerarTotal();
    GerarTransp();
    GerarCobr();
    // In the 3.x layouts only models other than 55 carry the payment group; from 4.00 all models
    // do.
    if ((versao() >= 3 && n.Ide.modelo != 55) || versao() >= 4)
        GerarPag();
    if (versao() >= 4)
        GerarinfIntermed();
    GerarInfAdic();
    GerarExporta();
    GerarCompra();
    GerarCana();
    if (versao() >= 4)
        GerarinfRespTec();
    FGerador.wGrupo(u"/infNFe"_s);

    // Belongs between the end of infNFe and the signature, as a sibling of infNFe and not a child.
    if (!n.infNFeSupl.qrCode.isEmpty())
        GerarInfNFeSupl();

    const TSignature& s = n.signature;
    // The two flags are not opposites. With a digest but no certificate, for instance, both are
    // false, and only taSempre writes the signature.
    const bool assinada = !s.DigestValue.isEmpty() && !s.SignatureValue.isEmpty() && !s.X509Certificate.isEmpty();
    const bool vazia = s.DigestValue.isEmpty() && s.SignatureValue.isEmpty() && s.X509Certificate.isEmpty();
    const TdfTagAssinatura politica = FOpcoes.GerarTagAssinatura;
    if (politica == taSempre || (politica == taSomenteSeAssinada && assinada)
        || (politica == taSomenteParaNaoAssinada && vazia)) {
        // The reference has to name the Id attribute of infNFe, so it is rebuilt from the final
        // key. The signature has a generator of its own, which needs the same indentation setting
        // before its text is inserted here.
        n.signature.URI = u"#NFe"_s + ApenasDigitos(n.infNFe.ID);
        n.signature.Gerador.Opcoes.IdentarXML = FGerador.Opcoes.IdentarXML;
        n.signature.GerarXML();
        FGerador.wTexto(n.signature.Gerador.ArquivoFormatoXML);
    }
    FGerador.wGrupo(u"/NFe"_s);

    if (envelope) {
        GerarProtNFe();
        FGerador.wGrupo(u"/nfeProc"_s);
    }
    return FGerador.ListaDeAlertas.isEmpty();
}

// Works from the list the generator filled while writing, so it has meaning only after GerarXml.
QStringList TNFeW::CamposObrigatoriosVazios() const
{
    // The schema lets these be empty: a foreigner without a document, an item
    // without a barcode, and the recipient's IE of the older layouts.
    QStringList campos;
    // Entries are recognised by their ending, the tag in parentheses. The closing parenthesis is
    // part of the match, so "(cEAN)" does not cover "(cEANTrib)" and both have to be listed.
    for (const QString& campo : FGerador.CamposVazios) {
        const bool permitido = campo.endsWith(u"(idEstrangeiro)") || campo.endsWith(u"(cEAN)")
                               || campo.endsWith(u"(cEANTrib)") || (versao() < 4 && campo.endsWith(u"(IE)"));
        if (!permitido)
            campos << campo;
    }
    return campos;
}

void TNFeW::GerarInfNFeSupl()
{
    const TinfNFeSupl& s = FNFe.infNFeSupl;
    FGerador.wGrupo(u"infNFeSupl"_s);
    // An address with ?p= goes out as it is. Other forms are wrapped in CDATA, where the & between
    // URL parameters can stand without being escaped.
    const QString qr = s.qrCode.contains(u"?p=") ? s.qrCode : u"<![CDATA["_s + s.qrCode + u"]]>";
    FGerador.wCampo(tcStr, u"ZX02"_s, u"qrCode"_s, 100, 600, 1, qr, u"Texto com o QR-Code impresso no DANFE NFC-e."_s,
                    false);
    if (versao() >= 4)
        FGerador.wCampo(tcStr, u"ZX03"_s, u"urlChave"_s, 21, 85, 1, s.urlChave,
                        u"URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"_s, false);
    FGerador.wGrupo(u"/infNFeSupl"_s);
}

// Assembled as one string and inserted whole, bypassing the field writer. Size and content checks
// do not apply here, and each free text must be escaped by hand, as must any added later.
void TNFeW::GerarProtNFe()
{
    const TProcNFe& p = FNFe.procNFe;
    QString dh = p.dhRecbto.toDateTime().toString(u"yyyy-MM-ddTHH:mm:ss"_s);
    // Earlier layouts carry the receipt time without an offset.
    if (versao() >= 3.10)
        dh += ObterFusoHorario(ObterSiglaUF(FNFe.Ide.cUF), p.dhRecbto);
    QString t = u"<protNFe "_s + FNFe.infNFe.VersaoStr() + u"><infProt><tpAmb>" + TipoAmbienteParaTexto(p.tpAmb)
                + u"</tpAmb><verAplic>" + EscaparTextoXML(p.verAplic) + u"</verAplic><chNFe>" + EscaparTextoXML(p.chNFe)
                + u"</chNFe><dhRecbto>" + dh + u"</dhRecbto><nProt>" + EscaparTextoXML(p.nProt) + u"</nProt><digVal>"
                + EscaparTextoXML(p.digVal) + u"</digVal><cStat>" + QString::number(p.cStat) + u"</cStat><xMotivo>"
                + EscaparTextoXML(p.xMotivo) + u"</xMotivo>";
    // The two tags travel as a pair. A message with no code still writes a cMsg of 0, and a code
    // with no message writes an empty xMsg.
    if (p.cMsg > 0 || !p.xMsg.isEmpty())
        t += u"<cMsg>"_s + QString::number(p.cMsg) + u"</cMsg><xMsg>" + EscaparTextoXML(p.xMsg) + u"</xMsg>";
    t += u"</infProt></protNFe>"_s;
    FGerador.wTexto(t);
}

void TNFeW::GerarIde()
{
    const TIde& ide = FNFe.Ide;
    const double v = versao();
    TGerador& g = FGerador;
    g.wGrupo(u"ide"_s, u"B01"_s);
    g.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 1, ide.cUF, DescricaoCodigoUF);
    if (!CodigoUFValido(ide.cUF))
        alertaInvalido(u"B02"_s, u"cUF"_s, DescricaoCodigoUF);
    // Taken from the key and not from ide.cNF, so tag and Id cannot differ. It is padded to the
    // fixed width of 8: 1234 becomes 00001234.
    g.wCampo(tcStr, u"B03"_s, u"cNF"_s, 8, 8, 1, PreencherZerosEsquerda(CodigoNumericoDaChave(FNFe.infNFe.ID), 8),
             u"Número da Nota Fiscal Eletrônica"_s);
    g.wCampo(tcStr, u"B04"_s, u"natOp"_s, 1, 60, 1, ide.natOp, u"Descrição da Natureza da Operação"_s);
    if (v < 4)
        g.wCampo(tcStr, u"B05"_s, u"indPag"_s, 1, 1, 1, IndicadorPagamentoParaTexto(ide.indPag),
                 u"Indicador da forma de pagamento"_s);
    g.wCampo(tcInt, u"B06"_s, u"mod"_s, 2, 2, 1, ide.modelo, u"Modelo"_s);
    g.wCampo(tcInt, u"B07"_s, u"serie"_s, 1, 3, 1, ide.serie, u"Série do Documento Fiscal"_s);
    g.wCampo(tcInt, u"B08"_s, u"nNF"_s, 1, 9, 1, ide.nNF, u"Número do Documento Fiscal"_s);
    const QString saida = u"Data de saída ou entrada da mercadoria/produto"_s;
    // From layout 3 date, time and offset share one tag. Older layouts use a plain date, with the
    // departure time in a tag of its own.
    if (v >= 3) {
        g.wCampo(tcStr, u"B09"_s, u"dhEmi"_s, 25, 25, 1, dataHora(ide.dEmi), u"Data de emissão"_s);
        // The departure time is limited to model 55 and left out when no date is set.
        if (ide.modelo == 55 && !ide.dSaiEnt.isZero())
            g.wCampo(tcStr, u"B10"_s, u"dhSaiEnt"_s, 25, 25, 0, dataHora(ide.dSaiEnt), saida);
    } else {
        g.wCampo(tcDat, u"B09"_s, u"dEmi"_s, 10, 10, 1, ide.dEmi, u"Data de emissão"_s);
        g.wCampo(tcDat, u"B10"_s, u"dSaiEnt"_s, 10, 10, 0, ide.dSaiEnt, saida);
        // Without a departure date the time alone would mean nothing, so it is skipped.
        if (ide.dSaiEnt.value() > 0)
            g.wCampo(tcHor, u"B10a"_s, u"hSaiEnt"_s, 8, 8, 0, ide.hSaiEnt,
                     u"Hora de saída ou entrada da mercadoria/produto"_s);
    }
    g.wCampo(tcStr, u"B11"_s, u"tpNF"_s, 1, 1, 1, TipoNFeParaTexto(ide.tpNF), u"Tipo do Documento Fiscal"_s);
    if (v >= 3)
        g.wCampo(tcStr, u"B11a"_s, u"idDest"_s, 1, 1, 1, DestinoOperacaoParaTexto(ide.idDest),
                 u"Destino da Operação"_s);
    g.wCampo(tcInt, u"B12"_s, u"cMunFG"_s, 7, 7, 1, ide.cMunFG, u"Código do Município FG"_s);
    alertaMunicipio(u"B12"_s, u"cMunFG"_s, ide.cMunFG, u"Código do Município FG"_s);
    // The references sit here in layouts below 3 and at the end of the group from 3 on. The two
    // tests exclude each other, so GerarNFref runs exactly once.
    if (v < 3)
        GerarNFref();
    g.wCampo(tcStr, u"B21"_s, u"tpImp"_s, 1, 1, 1, TipoImpressaoParaTexto(ide.tpImp),
             u"Formato de Impressão do Documento Auxiliar"_s);
    g.wCampo(tcStr, u"B22"_s, u"tpEmis"_s, 1, 1, 1, TipoEmissaoParaTexto(ide.tpEmis), u"Forma de Emissão do DF-e"_s);
    g.wCampo(tcInt, u"B23"_s, u"cDV"_s, 1, 1, 1, ide.cDV, u"Digito Verificador"_s);
    g.wCampo(tcStr, u"B24"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteParaTexto(ide.tpAmb), u"Identificação do Ambiente"_s);
    g.wCampo(tcStr, u"B25"_s, u"finNFe"_s, 1, 1, 1, FinalidadeNFeParaTexto(ide.finNFe),
             u"Finalidade de emissão da NFe"_s);
    if (v >= 3) {
        g.wCampo(tcStr, u"B25a"_s, u"indFinal"_s, 1, 1, 1, ConsumidorFinalParaTexto(ide.indFinal),
                 u"Indicador de Operação com Consumidor Final"_s);
        g.wCampo(tcStr, u"B25b"_s, u"indPres"_s, 1, 1, 1, PresencaCompradorParaTexto(ide.indPres),
                 u"Indicador de Presença do Consumidor Final"_s);
    }
    if (v >= 4)
        g.wCampo(tcStr, u"B25b"_s, u"indIntermed"_s, 1, 1, 0, IndIntermedParaTexto(ide.indIntermed),
                 u"Indicador de Intermediador/marketplace"_s);
    g.wCampo(tcStr, u"B26"_s, u"procEmi"_s, 1, 1, 1, ProcessoEmissaoParaTexto(ide.procEmi),
             u"Processo de emissão do DF-e"_s);
    g.wCampo(tcStr, u"B27"_s, u"verProc"_s, 1, 20, 1, ide.verProc, u"Versão do Processo de emissão do DF-e"_s);
    // Either value on its own counts as contingency, and both tags are then written as mandatory.
    // A justification without a time therefore still produces dhCont.
    if (ide.dhCont.value() > 0 || !ide.xJust.isEmpty()) {
        if (v >= 3)
            g.wCampo(tcStr, u"B28"_s, u"dhCont"_s, 25, 25, 1, dataHora(ide.dhCont),
                     u"Data e Hora de entrada em contingencia"_s);
        else
            g.wCampo(tcStr, u"B28"_s, u"dhCont"_s, 19, 19, 1, DataHoraParaXML(ide.dhCont),
                     u"Data e Hora de entrada em contingencia"_s);
        g.wCampo(tcStr, u"B29"_s, u"xJust"_s, 1, 256, 1, ide.xJust, u"Justificativa de entrada em contingencia"_s);
    }
    if (v >= 3)
        GerarNFref();
    g.wGrupo(u"/ide"_s);
}

// The kind of each reference is decided by what is filled in: a key or COO that is not empty, or a
// note number above 0. The tests are independent of one another, and an entry with nothing filled
// in yields an empty NFref.
void TNFeW::GerarNFref()
{
    TGerador& g = FGerador;
    const TNFrefCollection& refs = FNFe.Ide.NFref;
    // State and year-month of a referenced paper note, with their checks.
    auto origem = [&](const QString& idUF, int cUF, const QString& idAAMM, const QString& AAMM) {
        g.wCampo(tcInt, idUF, u"cUF"_s, 2, 2, 1, cUF, DescricaoCodigoUF);
        if (!CodigoUFValido(cUF))
            alertaInvalido(idUF, u"cUF"_s, DescricaoCodigoUF);
        g.wCampo(tcEsp, idAAMM, u"AAMM"_s, 4, 4, 1, AAMM, u"Ano e Mês"_s);
        if (!AnoMesValido(AAMM))
            g.wAlerta(idAAMM, u"AAMM"_s, u"Ano e Mês"_s, u"Periodo inválido"_s);
    };
    for (int i = 0; i < refs.Count(); ++i) {
        const TNFrefCollectionItem& r = refs[i];
        g.wGrupo(u"NFref"_s, u"B12a"_s);
        if (!r.refNFe.isEmpty()) {
            const QString d = u"Chave de acesso das NF-e referenciadas"_s;
            g.wCampo(tcEsp, u"B13"_s, u"refNFe"_s, 44, 44, 1, ApenasDigitos(r.refNFe), d);
            if (!ChaveAcessoValida(r.refNFe))
                alertaInvalido(u"B13"_s, u"refNFe"_s, d);
        }
        if (r.RefNF.nNF > 0) {
            g.wGrupo(u"refNF"_s, u"B14"_s);
            origem(u"B15"_s, r.RefNF.cUF, u"B16"_s, r.RefNF.AAMM);
            g.wCampoCNPJCPF(u"B17"_s, u"B17"_s, r.RefNF.CNPJ, true, true);
            g.wCampo(tcInt, u"B18"_s, u"mod"_s, 2, 2, 1, r.RefNF.modelo, u"Modelo"_s);
            // The accepted models depend on the layout, which is why the version is passed along.
            if (!ModeloReferenciadoValido(r.RefNF.modelo, versao()))
                g.wAlerta(u"B18"_s, u"mod"_s, u"Modelo"_s, u"Modelo de documento inválido"_s);
            g.wCampo(tcInt, u"B19"_s, u"serie"_s, 1, 3, 1, r.RefNF.serie, u"Série do Documento Fiscal"_s);
            g.wCampo(tcInt, u"B20"_s, u"nNF"_s, 1, 9, 1, r.RefNF.nNF, u"Número do Documento Fiscal"_s);
            g.wGrupo(u"/refNF"_s);
        }
        if (r.RefNFP.nNF > 0) {
            g.wGrupo(u"refNFP"_s, u"B20a"_s);
            origem(u"B20b"_s, r.RefNFP.cUF, u"B20c"_s, r.RefNFP.AAMM);
            // The two ids belong to the two possible documents: B20d for a CNPJ, B20e for a CPF.
            g.wCampoCNPJCPF(u"B20d"_s, u"B20e"_s, r.RefNFP.CNPJCPF, true, true);
            g.wCampo(tcStr, u"B20f"_s, u"IE"_s, 1, 14, 1, r.RefNFP.IE, u"Inscrição Estadual"_s);
            g.wCampo(tcInt, u"B20f"_s, u"mod"_s, 2, 2, 1, r.RefNFP.modelo, u"Modelo"_s);
            g.wCampo(tcInt, u"B20g"_s, u"serie"_s, 1, 3, 1, r.RefNFP.serie, u"Série do Documento Fiscal"_s);
            g.wCampo(tcInt, u"B20h"_s, u"nNF"_s, 1, 9, 1, r.RefNFP.nNF, u"Número do Documento Fiscal"_s);
            g.wGrupo(u"/refNFP"_s);
        }
        if (!r.refCTe.isEmpty()) {
            const QString d = u"Chave de acesso do CT-e referenciado"_s;
            g.wCampo(tcEsp, u"B20i"_s, u"refCTe"_s, 44, 44, 1, ApenasDigitos(r.refCTe), d);
            if (!ChaveAcessoValida(r.refCTe))
                alertaInvalido(u"B20i"_s, u"refCTe"_s, d);
        }
        if (!r.RefECF.nCOO.isEmpty()) {
            g.wGrupo(u"refECF"_s, u"B20j"_s);
            g.wCampo(tcStr, u"B20k"_s, u"mod"_s, 2, 2, 1, ModeloECFParaTexto(r.RefECF.modelo), u"Modelo"_s);
            g.wCampo(tcInt, u"B20l"_s, u"nECF"_s, 3, 3, 1, r.RefECF.nECF, u"Número de ordem seqüencial do ECF"_s);
            g.wCampo(tcInt, u"B20m"_s, u"nCOO"_s, 6, 6, 1, r.RefECF.nCOO,
                     u"Número do Contador de Ordem de Operação - COO"_s);
            g.wGrupo(u"/refECF"_s);
        }
        g.wGrupo(u"/NFref"_s);
    }
    // One alert for the whole list: 500 references pass, 501 are all written and then reported.
    if (refs.Count() > 500)
        alertaOcorrencias(u"B12a"_s, u"NFref"_s, 500, u"Quantidade de Documento Fiscal"_s);
}

void TNFeW::GerarEmit()
{
    const TEmit& e = FNFe.Emit;
    TGerador& g = FGerador;
    g.wGrupo(u"emit"_s, u"C01"_s);
    g.wCampoCNPJCPF(u"C02"_s, u"C02a"_s, e.CNPJCPF, true, true);
    g.wCampo(tcStr, u"C03"_s, u"xNome"_s, 2, 60, 1, e.xNome, u"Razão Social ou Nome"_s);
    g.wCampo(tcStr, u"C04"_s, u"xFant"_s, 1, 60, 0, e.xFant, u"Nome de Fantasia"_s);
    // The issuer is normalised with 1058 whatever its cPais says, so it never becomes EXTERIOR.
    GerarEndereco(u"C"_s, e.EnderEmit,
                  normalizar(e.EnderEmit.cMun, e.EnderEmit.xMun, e.EnderEmit.UF, 1058), false);
    // ISENTO is kept only when spelled exactly so; otherwise just the digits go out, and 123.456
    // becomes 123456. The tag is mandatory but has a minimum size of 0.
    g.wCampo(tcStr, u"C17"_s, u"IE"_s, 0, 14, 1, e.IE == u"ISENTO" ? e.IE : ApenasDigitos(e.IE),
             u"Inscrição Estadual"_s);
    g.wCampo(tcStr, u"C18"_s, u"IEST"_s, 2, 14, 0, e.IEST, u"Inscrição Estadual do Substituto tributário"_s);
    g.wCampo(tcStr, u"C19"_s, u"IM"_s, 1, 15, 0, e.IM, u"Inscrição Municipal"_s);
    // The activity code is written only together with a municipal registration.
    if (!e.IM.isEmpty())
        g.wCampo(tcStr, u"C20"_s, u"CNAE"_s, 7, 7, 0, e.CNAE, u"Classificação Nacional de Atividades Econômicas"_s);
    if (versao() >= 2)
        g.wCampo(tcStr, u"C21"_s, u"CRT"_s, 1, 1, 1, CRTParaTexto(e.CRT), u"Código de Regime Tributário"_s);
    g.wGrupo(u"/emit"_s);
}

// enderEmit (ids C06-C16) or enderDest (E06-E16).
void TNFeW::GerarEndereco(const QString& letra, const TEndereco& e, const Municipio& m, bool destinatario)
{
    TGerador& g = FGerador;
    // Builds the field id from the group letter and a two-digit number: C and 6 give C06, E and 10
    // give E10.
    auto id = [&](int n) -> QString { return letra + QString::number(n).rightJustified(2, u'0'); };
    g.wGrupo(destinatario ? u"enderDest"_s : u"enderEmit"_s, letra + u"05");
    g.wCampo(tcStr, id(6), u"xLgr"_s, 2, 60, 1, e.xLgr, u"Logradouro"_s);
    g.wCampo(tcStr, id(7), u"nro"_s, 1, 60, 1, e.nro, u"Número"_s);
    g.wCampo(tcStr, id(8), u"xCpl"_s, 1, 60, 0, e.xCpl, u"Complemento (Endereço)"_s);
    g.wCampo(tcStr, id(9), u"xBairro"_s, destinatario ? 1 : 2, 60, 1, e.xBairro, u"Bairro"_s);
    // Code, name and state come from m, the normalised copy, while the other parts of the address
    // come from e. Taking these three from e would bypass normalizar.
    g.wCampo(tcInt, id(10), u"cMun"_s, 1, 7, 1, m.codigo, DescricaoMunicipio);
    alertaMunicipio(id(10), u"cMun"_s, m.codigo, DescricaoMunicipio);
    g.wCampo(tcStr, id(11), u"xMun"_s, 2, 60, 1, m.nome, u"Nome do Município"_s);
    g.wCampo(tcStr, id(12), u"UF"_s, 2, 2, 1, m.uf, DescricaoUF);
    alertaUF(id(12), m.uf);
    g.wCampo(tcInt, id(13), u"CEP"_s, 8, 8, destinatario ? 0 : 1, e.CEP, u"CEP"_s);
    if (destinatario) {
        // For the recipient the country is optional, and a filled one must have status 1 in
        // SituacaoCodigoPais or an alert is raised. The issuer's branch writes the constant 1058
        // and needs no check.
        g.wCampo(tcInt, id(14), u"cPais"_s, 2, 4, 0, e.cPais, u"Código do País"_s);
        if (e.cPais > 0 && SituacaoCodigoPais(e.cPais) != 1)
            alertaInvalido(id(14), u"cPais"_s, u"Código do País"_s);
        g.wCampo(tcStr, id(15), u"xPais"_s, 2, 60, 0, e.xPais, u"Nome do País"_s);
    } else {
        g.wCampo(tcInt, id(14), u"cPais"_s, 4, 4, 0, 1058, u"Código do País"_s);
        g.wCampo(tcStr, id(15), u"xPais"_s, 1, 60, 0, e.xPais, u"Nome do País"_s);
    }
    g.wCampo(tcStr, id(16), u"fone"_s, 6, 14, 0, ApenasDigitos(e.fone), u"Telefone"_s);
    g.wGrupo(destinatario ? u"/enderDest"_s : u"/enderEmit"_s);
}

// GerarXml calls this only when the CNPJ is not blank, so the group has no presence test of its
// own.
void TNFeW::GerarAvulsa()
{
    const TAvulsa& a = FNFe.Avulsa;
    TGerador& g = FGerador;
    g.wGrupo(u"avulsa"_s, u"D01"_s);
    g.wCampo(tcStr, u"D02"_s, u"CNPJ"_s, 14, 14, 1, a.CNPJ, u"CNPJ(MF)"_s);
    g.wCampo(tcStr, u"D03"_s, u"xOrgao"_s, 1, 60, 1, a.xOrgao, u"Orgão emitente"_s);
    g.wCampo(tcStr, u"D04"_s, u"matr"_s, 1, 60, 1, a.matr, u"Matrícula do agente"_s);
    g.wCampo(tcStr, u"D05"_s, u"xAgente"_s, 1, 60, 1, a.xAgente, u"Nome do agente"_s);
    g.wCampo(tcStr, u"D06"_s, u"fone"_s, 6, 14, 0, ApenasDigitos(a.fone), u"Telefone"_s);
    g.wCampo(tcStr, u"D07"_s, u"UF"_s, 2, 2, 1, a.UF, DescricaoUF);
    alertaUF(u"D07"_s, a.UF);
    g.wCampo(tcStr, u"D08"_s, u"nDAR"_s, 1, 60, 0, a.nDAR, u"Número do Documento Arrecadação de Receita"_s);
    g.wCampo(tcDat, u"D09"_s, u"dEmi"_s, 10, 10, 0, a.dEmi, u"Data de emissão"_s);
    g.wCampo(tcDe2, u"D10"_s, u"vDAR"_s, 1, 15, 0, a.vDAR,
             u"Valor total constante no Documento de arrecadação de Receita"_s);
    g.wCampo(tcStr, u"D11"_s, u"repEmi"_s, 1, 60, 1, a.repEmi, u"Repartição Fiscal emitente"_s);
    g.wCampo(tcDat, u"D12"_s, u"dPag"_s, 10, 10, 0, a.dPag, u"Data de pagamento do Documento de Arrecadação"_s);
    g.wGrupo(u"/avulsa"_s);
}

void TNFeW::GerarDest()
{
    TDest& d = FNFe.Dest;
    TGerador& g = FGerador;
    const bool nfe = !nfce();
    const double v = versao();
    g.wGrupo(u"dest"_s, u"E01"_s);
    // A foreigner is recognised by a foreign document or by a country that is set and is not 1058.
    // Country 0 counts as not informed and leads to the CNPJ or CPF. With only the country known,
    // idEstrangeiro goes out empty, which its minimum size of 0 permits.
    if (v >= 3 && (!d.idEstrangeiro.isEmpty() || (d.EnderDest.cPais != 0 && d.EnderDest.cPais != 1058)))
        g.wCampo(tcStr, u"E03a"_s, u"idEstrangeiro"_s, 0, 20, 1, d.idEstrangeiro,
                 u"Documento de Identificação do Estrangeiro"_s);
    else
        g.wCampoCNPJCPF(u"E02"_s, u"E03"_s, d.CNPJCPF, nfe, true);
    // The test environment name affects only the text written; d.xNome keeps the real one.
    g.wCampo(tcStr, u"E04"_s, u"xNome"_s, 2, 60, nfe ? 1 : 0,
             FNFe.Ide.tpAmb == taHomologacao ? NomeHomologacao : d.xNome, u"Razão Social ou Nome"_s);
    // Mandatory for model 55. An NFC-e has the address only when a street is given.
    if (nfe || !d.EnderDest.xLgr.isEmpty())
        GerarEndereco(u"E"_s, d.EnderDest,
                      normalizar(d.EnderDest.cMun, d.EnderDest.xMun, d.EnderDest.UF, d.EnderDest.cPais), true);
    // Layouts before 3.10 have no such tag. The model is set to inContribuinte so that an inIsento
    // left there does not suppress the IE in the test below.
    if (v < 3.10)
        d.indIEDest = inContribuinte;
    else
        g.wCampo(tcStr, u"E16a"_s, u"indIEDest"_s, 1, 1, 1, IndIEDestParaTexto(d.indIEDest),
                 u"Indicador da IE do Destinatário"_s);
    // An exempt recipient gets no IE tag. An empty IE gives an empty tag below layout 3 and no tag
    // from there on: "" is written in 2.00 and omitted in 3.10.
    if (d.indIEDest != inIsento && (!d.IE.isEmpty() || v < 3)) {
        const QString descIE = u"Inscrição Estadual"_s;
        if (d.IE.isEmpty())
            g.wCampo(tcStr, u"E17"_s, u"IE"_s, 0, 14, 1, QString(), descIE);
        else if (d.IE == u"ISENTO")
            g.wCampo(tcStr, u"E17"_s, u"IE"_s, 0, 14, 1, d.IE, descIE);
        else if (nfe || !branco(d.IE))
            g.wCampo(tcStr, u"E17"_s, u"IE"_s, 0, 14, 1, ApenasDigitos(d.IE), descIE);
    }
    g.wCampo(tcStr, u"E18"_s, u"ISUF"_s, 8, 9, 0, d.ISUF, u"Inscrição na SUFRAMA"_s);
    g.wCampo(tcStr, u"E18a"_s, u"IM"_s, 1, 15, 0, d.IM, u"Inscrição Municipal"_s);
    g.wCampo(tcStr, u"E19"_s, u"email"_s, 1, 60, 0, d.Email, u"Endereço de Email"_s);
    g.wGrupo(u"/dest"_s);
}

// Serves both retirada, with ids starting with F, and entrega, with G. The caller decides through
// m whether the municipality was normalised; the other fields come from l.
void TNFeW::GerarLocal(const QString& grupo, const QString& letra, const TLocal& l, const Municipio& m)
{
    TGerador& g = FGerador;
    auto id = [&](const char* n) -> QString { return letra + QString::fromLatin1(n); };
    g.wGrupo(grupo, id("01"));
    g.wCampoCNPJCPF(id("02"), id("02a"), l.CNPJCPF, true, false);
    g.wCampo(tcStr, id("02b"), u"xNome"_s, 2, 60, 0, l.xNome, u"Razão Social ou Nome"_s);
    g.wCampo(tcStr, id("03"), u"xLgr"_s, 2, 60, 1, l.xLgr, u"Logradouro"_s);
    g.wCampo(tcStr, id("04"), u"nro"_s, 1, 60, 1, l.nro, u"Número"_s);
    g.wCampo(tcStr, id("05"), u"xCpl"_s, 1, 60, 0, l.xCpl, u"Complemento (Endereço)"_s);
    g.wCampo(tcStr, id("06"), u"xBairro"_s, 1, 60, 1, l.xBairro, u"Bairro"_s);
    g.wCampo(tcInt, id("07"), u"cMun"_s, 1, 7, 1, m.codigo, DescricaoMunicipio);
    alertaMunicipio(id("07"), u"cMun"_s, m.codigo, DescricaoMunicipio);
    g.wCampo(tcStr, id("08"), u"xMun"_s, 2, 60, 1, m.nome, u"Nome do Município"_s);
    g.wCampo(tcStr, id("09"), u"UF"_s, 2, 2, 1, m.uf, DescricaoUF);
    alertaUF(id("09"), m.uf);
    g.wCampo(tcInt, id("10"), u"CEP"_s, 8, 8, 0, l.CEP, u"CEP"_s);
    g.wCampo(tcInt, id("11"), u"cPais"_s, 2, 4, 0, l.cPais, u"Código do País"_s);
    if (l.cPais > 0 && SituacaoCodigoPais(l.cPais) != 1)
        alertaInvalido(id("11"), u"cPais"_s, u"Código do País"_s);
    g.wCampo(tcStr, id("12"), u"xPais"_s, 2, 60, 0, l.xPais, u"Nome do País"_s);
    g.wCampo(tcStr, id("13"), u"fone"_s, 6, 14, 0, ApenasDigitos(l.fone), u"Telefone"_s);
    g.wCampo(tcStr, id("14"), u"email"_s, 1, 60, 0, l.Email, u"Endereço de Email"_s);
    // ISENTO is written as mandatory. Anything else is reduced to digits and is optional, with a
    // minimum of 2, so an empty registration is no error here.
    if (l.IE == u"ISENTO")
        g.wCampo(tcStr, id("15"), u"IE"_s, 0, 14, 1, l.IE, u"Inscrição Estadual"_s);
    else
        g.wCampo(tcStr, id("15"), u"IE"_s, 2, 14, 0, ApenasDigitos(l.IE), u"Inscrição Estadual"_s);
    g.wGrupo(u'/' + grupo);
}

void TNFeW::GerarautXML()
{
    const TautXMLCollection& a = FNFe.autXML;
    for (int i = 0; i < a.Count(); ++i) {
        FGerador.wGrupo(u"autXML"_s, u"G50"_s);
        FGerador.wCampoCNPJCPF(u"G51"_s, u"G52"_s, a[i].CNPJCPF, true, true);
        FGerador.wGrupo(u"/autXML"_s);
    }
    // As with the references, all entries are written first and a single alert follows when there
    // are more than 10.
    if (a.Count() > 10)
        alertaOcorrencias(u"G50"_s, u"autXML"_s, 10, QString());
}

} // namespace nvx::nfe
