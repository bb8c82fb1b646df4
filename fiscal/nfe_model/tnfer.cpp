/*
 * Fills the document NFe from the XML text held by Leitor. LerXml brings the text to one form,
 * reads the Id and the version, runs the group readers in turn and finally records the key as it
 * was read. A group reader cuts its group with Extrai, which makes it the current one, and then
 * reads fields by name through the short helpers. Those helpers see only the current group, so a
 * group's own fields are read before a group inside it is cut.
 */
#include "fiscal/nfe_model/tnfer.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/nfe_model/xmlnormalizado.h"

namespace nvx::nfe {

QString TNFeR::Str(const char* tag) const
{
    return Leitor.rCampo(tcStr, QLatin1StringView(tag)).toString();
}

// The content without entities decoded. For an element with children it is their markup, which
// lets LerIde use it to test whether a reference is present.
QString TNFeR::Esp(const char* tag) const
{
    return Leitor.rCampo(tcEsp, QLatin1StringView(tag)).toString();
}

int TNFeR::Int(const char* tag) const
{
    return Leitor.rCampo(tcInt, QLatin1StringView(tag)).toInt();
}

// An absent or unreadable field gives 0, with no error to tell it from a real zero.
double TNFeR::Dbl(const char* tag) const
{
    return Leitor.rCampo(tcDe10, QLatin1StringView(tag)).toDouble();
}

Currency TNFeR::Dec(const char* tag) const
{
    return Currency::fromDouble(Dbl(tag));
}

// An absent field gives the value 0, which is 1899-12-30; a malformed one throws EConvertError out
// of LerXml.
TDateTime TNFeR::Data(TdfTipoCampo tipo, const char* tag) const
{
    return TDateTime(Leitor.rCampo(tipo, QLatin1StringView(tag)).toDouble());
}

// False means the group is absent or there is no such item, which is how the loops over repeated
// groups end. Tag names longer than 32 characters are cut.
bool TNFeR::Extrai(int nivel, const char* tag, int item)
{
    char16_t buf[32];
    qsizetype n = 0;
    for (; tag[n] && n < 32; ++n)
        buf[n] = char16_t(tag[n]);
    return !Leitor.rExtrai(nivel, QStringView(buf, n), {}, item).isEmpty();
}

// Returns true or throws. Absent groups mostly leave their members as they were, so NFe should be
// a new document; after an exception it holds whatever had been read by then.
bool TNFeR::LerXml()
{
    // Whatever form the text came in (white space inside tags, either quote,
    // namespace prefixes), it is read in one form; a text that is not whole
    // XML is refused before anything is read.
    Alertas.clear();
    Leitor.SetArquivo(XMLNormalizado(Leitor.Arquivo()));
    // SetArquivo has emptied the current group, and rAtributo searches only that, so the whole
    // document is made current for the two attributes.
    Leitor.SetGrupoVista(Leitor.ArquivoVista());

    NFe.infNFe.ID = Leitor.rAtributo(QStringLiteral("Id="), QStringLiteral("infNFe"));
    bool temDigito = false;
    // An Id without a single digit, such as a bare prefix, counts as missing.
    for (QChar c : NFe.infNFe.ID)
        temDigito = temDigito || c.isDigit();
    if (!temDigito)
        throw ENvNFeException(QString::fromUtf8("Não encontrei o atributo: Id"));
    bool ok = false;
    const double versao =
        LerDecimalXML(Leitor.rAtributo(QStringLiteral("versao="), QStringLiteral("infNFe")), &ok);
    if (!ok)
        throw ENvNFeException(QString::fromUtf8("Não encontrei o atributo: versao"));
    // Must be set before the group readers run, since LerIde and LerDestinatario choose their
    // fields by it.
    NFe.infNFe.SetVersao(versao);

    LerIde();
    LerEmitente();
    LerAvulsa();
    LerDestinatario();
    LerLocal("retirada", NFe.Retirada);
    LerLocal("entrega", NFe.Entrega);
    // Emptied first, so reading again does not add to the old entries.
    NFe.autXML.Clear();
    for (int i = 1; Extrai(1, "autXML", i); ++i)
        NFe.autXML.New().CNPJCPF = Leitor.rCampoCNPJCPF();
    LerItens();
    LerTotal();
    LerTransporte();
    LerCobranca();
    LerPagamento();
    LerFechamento();
    LerAssinatura();
    if (Extrai(1, "infNFeSupl")) {
        QString qr = Str("qrCode");
        // The opening mark has 9 characters and the closing one 3. Each is looked for by itself,
        // so one is removed even without the other.
        const qsizetype a = qr.indexOf(QLatin1StringView("<![CDATA["));
        if (a >= 0)
            qr.remove(a, 9);
        const qsizetype f = qr.indexOf(QLatin1StringView("]]>"));
        if (f >= 0)
            qr.remove(f, 3);
        NFe.infNFeSupl.qrCode = qr;
        NFe.infNFeSupl.urlChave = Str("urlChave");
    }
    LerProtocolo();

    // The key and check digit stay as read; the writer keeps them while the
    // fields that make the key are unchanged.
    NFe.infNFe.IDLido = NFe.infNFe.ID;
    NFe.infNFe.cDVLido = NFe.Ide.cDV;
    // Computed from the fields of NFe, so it has to come after they are read. A disagreement found
    // next becomes an alert and does not stop the reading.
    NFe.infNFe.ChaveDosCamposLida = ChaveDosCampos(NFe);
    const QString alerta = AlertaChaveLida(NFe);
    if (!alerta.isEmpty())
        Alertas << alerta;
    return true;
}

void TNFeR::LerIde()
{
    if (!Extrai(1, "ide"))
        return;
    TIde& ide = NFe.Ide;
    const double versao = NFe.infNFe.Versao();
    ide.cUF = Int("cUF");
    ide.cNF = Int("cNF");
    if (ide.cNF == 0)
        ide.cNF = -2; // the key builder writes 0 instead of drawing a code
    ide.natOp = Str("natOp");
    ide.indPag = Cod(TextoParaIndicadorPagamento, "indPag");
    ide.modelo = Int("mod");
    ide.serie = Int("serie");
    ide.nNF = Int("nNF");
    // From version 3 on, date and time come in one field and hSaiEnt is not set; earlier versions
    // have a date and a separate exit time.
    if (versao >= 3) {
        ide.dEmi = Data(tcDatHor, "dhEmi");
        ide.dSaiEnt = Data(tcDatHor, "dhSaiEnt");
    } else {
        ide.dEmi = Data(tcDat, "dEmi");
        ide.dSaiEnt = Data(tcDat, "dSaiEnt");
        ide.hSaiEnt = Data(tcHor, "hSaiEnt");
    }
    ide.tpNF = Cod(TextoParaTipoNFe, "tpNF");
    if (versao >= 3)
        ide.idDest = Cod(TextoParaDestinoOperacao, "idDest");
    ide.cMunFG = Int("cMunFG");
    ide.tpImp = Cod(TextoParaTipoImpressao, "tpImp");
    ide.tpEmis = Cod(TextoParaTipoEmissao, "tpEmis");
    ide.cDV = Int("cDV");
    ide.tpAmb = Cod(TextoParaTipoAmbiente, "tpAmb");
    ide.finNFe = Cod(TextoParaFinalidadeNFe, "finNFe");
    if (versao >= 3) {
        ide.indFinal = Cod(TextoParaConsumidorFinal, "indFinal");
        ide.indPres = Cod(TextoParaPresencaComprador, "indPres");
    }
    if (versao >= 4)
        ide.indIntermed = Cod(TextoParaIndIntermed, "indIntermed");
    ide.procEmi = Cod(TextoParaProcessoEmissao, "procEmi");
    ide.verProc = Str("verProc");
    ide.dhCont = Data(tcDatHor, "dhCont");
    ide.xJust = Str("xJust");

    // Each cut makes an NFref the current group, so all of ide's own fields must be read above.
    // Level 1 still holds ide, which is why the next item is found from there.
    ide.NFref.Clear();
    for (int i = 1; Extrai(2, "NFref", i); ++i) {
        TNFrefCollectionItem& ref = ide.NFref.New();
        ref.refNFe = Esp("refNFe");
        // Tag names are matched whole, so this does not answer for refNFe or refNFP. The fields
        // below are then searched in the whole NFref, at any depth.
        if (!Esp("refNF").isEmpty()) {
            ref.RefNF.cUF = Int("cUF");
            ref.RefNF.AAMM = Esp("AAMM");
            ref.RefNF.CNPJ = Esp("CNPJ");
            ref.RefNF.modelo = Int("mod");
            ref.RefNF.serie = Int("serie");
            ref.RefNF.nNF = Int("nNF");
        }
        if (!Esp("refNFP").isEmpty()) {
            ref.RefNFP.cUF = Int("cUF");
            ref.RefNFP.AAMM = Esp("AAMM");
            ref.RefNFP.CNPJCPF = Leitor.rCampoCNPJCPF();
            ref.RefNFP.IE = Esp("IE");
            ref.RefNFP.modelo = QString::number(Int("mod"));
            ref.RefNFP.serie = Int("serie");
            ref.RefNFP.nNF = Int("nNF");
        }
        ref.refCTe = Esp("refCTe");
        ref.RefECF.modelo = Cod(TextoParaModeloECF, "mod");
        ref.RefECF.nECF = Str("nECF");
        ref.RefECF.nCOO = Str("nCOO");
    }
}

// Reads from the current group without cutting one, so it serves both address groups and the
// places whose address fields stand directly in the group.
void TNFeR::LerCamposEndereco(TEndereco& e)
{
    e.xLgr = Str("xLgr");
    e.nro = Str("nro");
    e.xCpl = Str("xCpl");
    e.xBairro = Str("xBairro");
    e.cMun = Int("cMun");
    e.xMun = Str("xMun");
    e.UF = Str("UF");
    e.CEP = Int("CEP");
    e.cPais = Int("cPais");
    e.xPais = Str("xPais");
    e.fone = Str("fone");
}

void TNFeR::LerEndereco(int nivel, const char* tag, TEndereco& e)
{
    if (!Extrai(nivel, tag))
        return;
    LerCamposEndereco(e);
    // The read above has replaced the values set by the constructor with 0 and empty text where
    // the tags are missing, so Brazil is put back.
    if (e.cPais == 0)
        e.cPais = 1058;
    if (e.xPais.isEmpty())
        e.xPais = QStringLiteral("BRASIL");
}

void TNFeR::LerEmitente()
{
    if (!Extrai(1, "emit"))
        return;
    TEmit& emit = NFe.Emit;
    emit.CNPJCPF = Leitor.rCampoCNPJCPF();
    emit.xNome = Str("xNome");
    emit.xFant = Str("xFant");
    emit.IE = Str("IE");
    emit.IEST = Str("IEST");
    emit.IM = Str("IM");
    emit.CNAE = Str("CNAE");
    emit.CRT = Cod(TextoParaCRT, "CRT");
    LerEndereco(2, "enderEmit", emit.EnderEmit);
}

void TNFeR::LerAvulsa()
{
    if (!Extrai(1, "avulsa"))
        return;
    TAvulsa& a = NFe.Avulsa;
    a.CNPJ = Str("CNPJ");
    a.xOrgao = Str("xOrgao");
    a.matr = Str("matr");
    a.xAgente = Str("xAgente");
    a.fone = Str("fone");
    a.UF = Str("UF");
    a.nDAR = Str("nDAR");
    a.dEmi = Data(tcDat, "dEmi");
    a.vDAR = Dec("vDAR");
    a.repEmi = Str("repEmi");
    a.dPag = Data(tcDat, "dPag");
}

void TNFeR::LerDestinatario()
{
    TDest& dest = NFe.Dest;
    // A document without a recipient is marked as non-contributor; the other members of Dest keep
    // their values.
    if (!Extrai(1, "dest")) {
        dest.indIEDest = inNaoContribuinte;
        return;
    }
    const double versao = NFe.infNFe.Versao();
    dest.CNPJCPF = Leitor.rCampoCNPJCPF();
    if (versao >= 3)
        dest.idEstrangeiro = Str("idEstrangeiro");
    dest.xNome = Str("xNome");
    if (versao >= 3)
        dest.indIEDest = Cod(TextoParaIndIEDest, "indIEDest");
    dest.IE = Str("IE");
    dest.ISUF = Str("ISUF");
    if (versao >= 3)
        dest.IM = Str("IM");
    dest.Email = Str("email");
    LerEndereco(2, "enderDest", dest.EnderDest);
}

void TNFeR::LerLocal(const char* tag, TLocal& local)
{
    if (!Extrai(1, tag))
        return;
    local.CNPJCPF = Leitor.rCampoCNPJCPF();
    local.xNome = Str("xNome");
    // No country is filled in here: an absent cPais stays 0 and an absent xPais empty.
    LerCamposEndereco(local);
    local.Email = Str("email");
    local.IE = Str("IE");
}

void TNFeR::LerAssinatura()
{
    // The signature fields are looked up by name in the whole document instead of in a cut group.
    // Without this line the search would stay in the group cut last.
    Leitor.SetGrupoVista(Leitor.ArquivoVista());
    TSignature& s = NFe.signature;
    s.URI = Leitor.rAtributo(QStringLiteral("Reference URI="));
    s.DigestValue = Str("DigestValue");
    s.SignatureValue = Str("SignatureValue");
    s.X509Certificate = Str("X509Certificate");
}

void TNFeR::LerProtocolo()
{
    // Level 1 is cut from the whole document, so protNFe is found although it stands beside the
    // NF-e and not inside it.
    if (!Extrai(1, "protNFe"))
        return;
    TProcNFe& p = NFe.procNFe;
    p.tpAmb = Cod(TextoParaTipoAmbiente, "tpAmb");
    p.verAplic = Str("verAplic");
    p.chNFe = Str("chNFe");
    p.dhRecbto = Data(tcDatHor, "dhRecbto");
    p.nProt = Str("nProt");
    p.digVal = Str("digVal");
    p.cStat = Int("cStat");
    p.xMotivo = Str("xMotivo");
    p.cMsg = Int("cMsg");
    p.xMsg = Str("xMsg");
}

} // namespace nvx::nfe
