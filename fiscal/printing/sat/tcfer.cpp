/*
 * Turns the text of a sale coupon into the in-memory model. LerXml parses the text, refuses a
 * cancellation, empties the model when the text carries a SAT serial number, and hands the tree to
 * lerTudo, which calls one small reader per group. The version is read first, because it decides
 * whether CEST is read and where the tax office's notes are looked for. The readers defined here
 * leave their part of the model untouched when its group is missing.
 */
#include "fiscal/printing/sat/tcfer.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/nfe_model/tleitor.h"
#include "fiscal/printing/sat/leituracfe.h"
#include "fiscal/printing/sat/tcfe.h"

namespace nvx::cfe {

namespace {

using A = TArvoreXML;

// Currency counts in ten-thousandths, so raw 800 is 800 / 10000 = 0.08, and versions are compared
// without rounding errors.
const Currency versao008 = Currency::fromRaw(800); // 0.08

// A decimal attribute, or `atual` when it does not convert.
Currency decimalOuAtual(const QString& texto, Currency atual)
{
    bool ok = false;
    const double v = nfe::LerDecimalXML(texto, &ok);
    return ok ? Currency::fromDouble(v) : atual;
}

// Must run before the items and the notes are read, since both branch on inf.versao. An attribute
// that does not convert leaves the model's earlier value, so the version then in force may come
// from the model and not from the file.
void lerInfCFe(const A& a, TInfCFe& inf)
{
    const int g = a.Grupo(A::Documento, u"infCFe");
    if (g == A::Ausente)
        return;
    inf.ID = ChaveDoId(a.Atributo(g, u"Id"));
    inf.versao = decimalOuAtual(a.Atributo(g, u"versao"), inf.versao);
    bool ok = false;
    const int sb = a.Atributo(g, u"versaoSB").toInt(&ok);
    if (ok)
        inf.versaoSB = sb;
    inf.versaoDadosEnt = decimalOuAtual(a.Atributo(g, u"versaoDadosEnt"), inf.versaoDadosEnt);
}

// The issuer: its names keep their values when the file has none, its regimes
// change only when written.
void lerEmit(const A& a, TEmit& e)
{
    const int g = a.Grupo(A::Documento, u"emit");
    if (g == A::Ausente)
        return;
    // Copies a text only when the file gives one. This matters when LerXml has not cleared the
    // model: an issuer already filled in keeps its CNPJ, names and registrations.
    const auto mantem = [](QString& campo, const QString& lido) {
        if (!lido.isEmpty())
            campo = lido;
    };
    mantem(e.CNPJ, LerCNPJCPF(a, g));
    mantem(e.xNome, a.Texto(g, u"xNome"));
    mantem(e.xFant, a.Texto(g, u"xFant"));
    mantem(e.IE, a.Texto(g, u"IE"));
    mantem(e.IM, a.Texto(g, u"IM"));
    if (const QString t = a.Texto(g, u"cRegTrib"); !t.isEmpty())
        e.cRegTrib = LerCodigo(nfe::TextoParaRegTrib, t);
    if (const QString t = a.Texto(g, u"cRegTribISSQN"); !t.isEmpty())
        e.cRegTribISSQN = LerCodigo(nfe::TextoParaRegTribISSQN, t);
    if (const QString t = a.Texto(g, u"indRatISSQN"); !t.isEmpty())
        e.indRatISSQN = LerCodigo(nfe::TextoParaIndRatISSQN, t);
    LerEnderEmit(a, g, e.EnderEmit);
}

// Unlike the issuer's, these fields are overwritten whenever the group exists, so a consumer
// written without a name does not keep the previous one.
void lerDest(const A& a, TDest& d)
{
    const int g = a.Grupo(A::Documento, u"dest");
    if (g == A::Ausente)
        return;
    d.CNPJCPF = LerCNPJCPF(a, g);
    d.xNome = a.Texto(g, u"xNome");
}

void lerEntrega(const A& a, TEntrega& e)
{
    const int g = a.Grupo(A::Documento, u"entrega");
    if (g == A::Ausente)
        return;
    LerLogradouro(a, g, e);
    e.UF = a.Texto(g, u"UF");
}

void lerProd(const A& a, int det, Currency versao, TProd& p)
{
    const int g = a.Grupo(det, u"prod");
    if (g == A::Ausente)
        return;
    p.cProd = a.Texto(g, u"cProd");
    p.cEAN = a.Texto(g, u"cEAN");
    p.xProd = a.Texto(g, u"xProd");
    p.NCM = a.Texto(g, u"NCM");
    // CEST is taken only from version 0.08 on, with 0.08 itself included; in a 0.07 file the field
    // is left alone even if the tag is there.
    if (versao >= versao008)
        p.CEST = a.Texto(g, u"CEST");
    p.CFOP = a.Texto(g, u"CFOP");
    p.uCom = a.Texto(g, u"uCom");
    p.qCom = a.Decimal(g, u"qCom");
    // The unit price goes through Real, not Decimal as the amounts around it do, so it is not held
    // to the four decimals of Currency.
    p.vUnCom = a.Real(g, u"vUnCom");
    p.vProd = a.Decimal(g, u"vProd");
    p.indRegra = LerCodigo(nfe::TextoParaIndRegra, a.Texto(g, u"indRegra"));
    p.vDesc = a.Decimal(g, u"vDesc");
    p.vOutro = a.Decimal(g, u"vOutro");
    p.vItem = a.Decimal(g, u"vItem");
    p.vRatDesc = a.Decimal(g, u"vRatDesc");
    p.vRatAcr = a.Decimal(g, u"vRatAcr");
    // Derived, not read: an item whose rule is truncation counts as fuel. It depends on indRegra,
    // so it has to stay after that line.
    p.EhCombustivel = p.indRegra == nfe::irTruncamento;
    for (int obs : a.Grupos(g, u"obsFiscoDet")) {
        auto& o = p.obsFiscoDet.New();
        o.xCampoDet = a.Atributo(obs, u"xCampoDet");
        o.xTextoDet = a.Texto(obs, u"xTextoDet");
    }
}

// Each tax has its own group inside imposto, and those absent leave the item's values as New made
// them. Percentage fields and quantity fields are both read; the reader does not choose between
// the two ways of charging.
void lerImposto(const A& a, int det, TImposto& im)
{
    const int g = a.Grupo(det, u"imposto");
    if (g == A::Ausente)
        return;
    im.vItem12741 = a.Decimal(g, u"vItem12741");
    if (const int t = a.Grupo(g, u"ICMS"); t != A::Ausente) {
        im.ICMS.orig = LerCodigo(nfe::TextoParaOrigemMercadoria, a.Texto(t, u"Orig"));
        im.ICMS.CST = LerCodigo(nfe::TextoParaCSTICMS, a.Texto(t, u"CST"));
        // The code passes through a number and back, which drops leading zeros: 0102 becomes 102.
        // Zero is handed on as an empty text, not as "0".
        const int csosn = a.Inteiro(t, u"CSOSN");
        im.ICMS.CSOSN = LerCodigo(nfe::TextoParaCSOSN, csosn ? QString::number(csosn) : QString());
        im.ICMS.pICMS = a.Decimal(t, u"pICMS");
        im.ICMS.vICMS = a.Decimal(t, u"vICMS");
    }
    if (const int t = a.Grupo(g, u"PIS"); t != A::Ausente) {
        im.PIS.CST = LerCodigo(nfe::TextoParaCSTPIS, a.Texto(t, u"CST"));
        im.PIS.vBC = a.Decimal(t, u"vBC");
        im.PIS.pPIS = a.Decimal(t, u"pPIS");
        im.PIS.vPIS = a.Decimal(t, u"vPIS");
        im.PIS.qBCProd = a.Decimal(t, u"qBCProd");
        im.PIS.vAliqProd = a.Decimal(t, u"vAliqProd");
    }
    if (const int t = a.Grupo(g, u"PISST"); t != A::Ausente) {
        im.PISST.vBC = a.Decimal(t, u"vBC");
        im.PISST.pPIS = a.Decimal(t, u"pPIS");
        im.PISST.qBCProd = a.Decimal(t, u"qBCProd");
        im.PISST.vAliqProd = a.Decimal(t, u"vAliqProd");
        im.PISST.vPIS = a.Decimal(t, u"vPIS");
    }
    if (const int t = a.Grupo(g, u"COFINS"); t != A::Ausente) {
        im.COFINS.CST = LerCodigo(nfe::TextoParaCSTCOFINS, a.Texto(t, u"CST"));
        im.COFINS.vBC = a.Decimal(t, u"vBC");
        im.COFINS.pCOFINS = a.Decimal(t, u"pCOFINS");
        im.COFINS.qBCProd = a.Decimal(t, u"qBCProd");
        im.COFINS.vAliqProd = a.Decimal(t, u"vAliqProd");
        im.COFINS.vCOFINS = a.Decimal(t, u"vCOFINS");
    }
    if (const int t = a.Grupo(g, u"COFINSST"); t != A::Ausente) {
        im.COFINSST.vBC = a.Decimal(t, u"vBC");
        im.COFINSST.pCOFINS = a.Decimal(t, u"pCOFINS");
        im.COFINSST.qBCProd = a.Decimal(t, u"qBCProd");
        im.COFINSST.vAliqProd = a.Decimal(t, u"vAliqProd");
        im.COFINSST.vCOFINS = a.Decimal(t, u"vCOFINS");
    }
    if (const int t = a.Grupo(g, u"ISSQN"); t != A::Ausente) {
        im.ISSQN.vDeducISSQN = a.Decimal(t, u"vDeducISSQN");
        im.ISSQN.vBC = a.Decimal(t, u"vBC");
        im.ISSQN.vAliq = a.Decimal(t, u"vAliq");
        im.ISSQN.vISSQN = a.Decimal(t, u"vISSQN");
        im.ISSQN.cMunFG = a.Inteiro(t, u"cMunFG");
        im.ISSQN.cListServ = a.Texto(t, u"cListServ");
        im.ISSQN.cServTribMun = a.Texto(t, u"cServTribMun");
        im.ISSQN.cNatOp = a.Inteiro(t, u"cNatOp");
        im.ISSQN.indIncFisc = LerCodigo(nfe::TextoParaIndIncentivo, a.Texto(t, u"indIncFisc"));
    }
}

// The items in file order, each with the number its nItem attribute gives.
void lerItens(const A& a, const QString& caminho, TCFe& cfe)
{
    for (int det : a.Grupos(A::Documento, u"det")) {
        const QString numero = a.Atributo(det, u"nItem");
        // toInt alone would accept a sign or surrounding spaces, so "+1" and " 1" are refused by
        // this digit check. A number such as 99999999999 passes the check but overflows toInt and
        // is refused through ok. "007" is accepted and gives 7.
        bool digitos = !numero.isEmpty();
        for (QChar c : numero)
            digitos = digitos && c >= u'0' && c <= u'9';
        bool ok = false;
        const int nItem = numero.toInt(&ok);
        if (!digitos || !ok)
            throw nfe::EConvertError(QString::fromUtf8("O arquivo do CF-e \"%1\" tem um item de número inválido: %2")
                                         .arg(caminho, numero));
        // The item is added only after its number has been accepted. The readers below fill it in
        // place through the reference.
        auto& item = cfe.Det.New();
        item.nItem = nItem;
        item.infAdProd = a.Texto(det, u"infAdProd");
        lerProd(a, det, cfe.infCFe.versao, item.Prod);
        lerImposto(a, det, item.Imposto);
    }
}

void lerTotal(const A& a, TTotal& t)
{
    const int g = a.Grupo(A::Documento, u"total");
    if (g == A::Ausente)
        return;
    t.vCFe = a.Decimal(g, u"vCFe");
    t.vCFeLei12741 = a.Decimal(g, u"vCFeLei12741");
    if (const int i = a.Grupo(g, u"ICMSTot"); i != A::Ausente) {
        t.ICMSTot.vICMS = a.Decimal(i, u"vICMS");
        t.ICMSTot.vProd = a.Decimal(i, u"vProd");
        t.ICMSTot.vDesc = a.Decimal(i, u"vDesc");
        t.ICMSTot.vPIS = a.Decimal(i, u"vPIS");
        t.ICMSTot.vCOFINS = a.Decimal(i, u"vCOFINS");
        t.ICMSTot.vPISST = a.Decimal(i, u"vPISST");
        t.ICMSTot.vCOFINSST = a.Decimal(i, u"vCOFINSST");
        t.ICMSTot.vOutro = a.Decimal(i, u"vOutro");
    }
    if (const int i = a.Grupo(g, u"ISSQNtot"); i != A::Ausente) {
        t.ISSQNtot.vBC = a.Decimal(i, u"vBC");
        t.ISSQNtot.vISS = a.Decimal(i, u"vISS");
        t.ISSQNtot.vPIS = a.Decimal(i, u"vPIS");
        t.ISSQNtot.vCOFINS = a.Decimal(i, u"vCOFINS");
        t.ISSQNtot.vPISST = a.Decimal(i, u"vPISST");
        t.ISSQNtot.vCOFINSST = a.Decimal(i, u"vCOFINSST");
    }
    if (const int i = a.Grupo(g, u"DescAcrEntr"); i != A::Ausente) {
        t.DescAcrEntr.vDescSubtot = a.Decimal(i, u"vDescSubtot");
        t.DescAcrEntr.vAcresSubtot = a.Decimal(i, u"vAcresSubtot");
    }
}

// Each MP group adds one payment in file order; the change belongs to the collection as a whole,
// not to a payment.
void lerPagto(const A& a, TMPCollection& pagto)
{
    const int g = a.Grupo(A::Documento, u"pgto");
    if (g == A::Ausente)
        return;
    pagto.vTroco = a.Decimal(g, u"vTroco");
    for (int mp : a.Grupos(g, u"MP")) {
        auto& p = pagto.New();
        // A payment code outside the table is told as "Outros", never as cash.
        p.cMP = LerCodigo(nfe::TextoParaCodigoMP, a.Texto(mp, u"cMP"), nfe::mpOutros);
        p.vMP = a.Decimal(mp, u"vMP");
        p.cAdmC = a.Inteiro(mp, u"cAdmC");
    }
}

void lerTudo(const A& a, const QString& caminho, TCFe& cfe)
{
    lerInfCFe(a, cfe.infCFe);
    LerIde(a, cfe.ide);
    // LerIde also serves the cancellation, whose reader takes no environment, so tpAmb is read
    // separately for the sale.
    if (const int g = a.Grupo(A::Documento, u"ide"); g != A::Ausente)
        cfe.ide.tpAmb = LerCodigo(nfe::TextoParaTipoAmbiente, a.Texto(g, u"tpAmb"));
    lerEmit(a, cfe.Emit);
    lerDest(a, cfe.Dest);
    lerEntrega(a, cfe.Entrega);
    lerItens(a, caminho, cfe);
    lerTotal(a, cfe.Total);
    lerPagto(a, cfe.Pagto);
    // Looked up once because the taxpayer's text always comes from this group, while the notes
    // come from it only in the older versions.
    const int adic = a.Grupo(A::Documento, u"infAdic");
    if (adic != A::Ausente)
        cfe.InfAdic.infCpl = a.Texto(adic, u"infCpl");
    // Up to 0.07 the tax office's notes lie in infAdic and are kept in both
    // lists; from 0.08 on they lie in infCFe and only the document's list holds them.
    if (cfe.infCFe.versao < versao008) {
        if (adic != A::Ausente)
            LerObsFisco(a, adic, cfe.InfAdic.obsFisco, &cfe.obsFisco);
    } else {
        LerObsFisco(a, A::Documento, cfe.obsFisco, nullptr);
    }
    LerAssinatura(a, cfe.Signature);
}

} // namespace

bool TCFeR::LerXml()
{
    try {
        TArvoreXML a;
        CarregarArvoreCFe(a, Arquivo, Caminho);
        if (a.Raiz() == QLatin1String("CFeCanc"))
            throw nfe::EConvertError(
                QString::fromUtf8("O arquivo \"%1\" é o cancelamento de um CF-e, não uma venda").arg(Caminho));
        // A text without this exact tag is read over what the model already holds. That is the
        // case in which the kept version and issuer values matter; items and payments are then
        // added to the lists with New. The test comes after the root check and before the first
        // reader.
        if (Arquivo.contains(QLatin1String("<nserieSAT>")))
            CFe.Clear();
        lerTudo(a, Caminho, CFe);
    } catch (...) {
        // Empties the model even when the failure came before any group was read, so values held
        // before the call are lost as well.
        CFe.Clear();
        throw;
    }
    return true;
}

} // namespace nvx::cfe
