/*
 * Builds the named sample documents that the DANFE tests print. Documentos() pairs each name with
 * a function that fills a note and, where the case needs it, sets options on the component. The
 * functions start from a shared base document, mostly with an authorisation protocol on top, and
 * then change only what their case is about. The access key is derived from the note's fields, so
 * it has to be computed again after a change to one of those fields, and the protocol's copy of it
 * has to follow.
 */
#include "documentosdanfe.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"

using namespace Qt::Literals::StringLiterals;

namespace nvx::danfe::teste {

using namespace nfe;

void ConfigurarComoEmissor(TNvNFeDANFEClass& danfe)
{
    danfe.ImprimeDescPorPercentual = true;
    danfe.ImprimeTotalLiquido = true;
    danfe.CasasDecimais().Formato = tdetInteger;
    danfe.CasasDecimais().SetqCom(2);
    danfe.CasasDecimais().SetvUnCom(2);
    danfe.Site = u"Site: www.norvane.com.br"_s;
    danfe.Email = u"Email: vendas@norvane.com.br"_s;
    danfe.Sistema = u"nvx - gestão comercial"_s;
}

// Keeps the identifier and the check digit in step: the key's last digit is its check digit, so
// cDV is read back from the computed key instead of being set apart.
void AtualizarChave(TNFe& nfe)
{
    const QString chave = ChaveDosCampos(nfe);
    nfe.infNFe.ID = u"NFe"_s + chave;
    nfe.Ide.cDV = chave.right(1).toInt();
}

void PreencherNFe(TNFe& nfe)
{
    // The qualified name is needed, since a plain PreencherNFe would call this function again. The
    // parameter `nfe` does not get in the way, because a name before :: is never looked up as a
    // variable.
    nfe::teste::PreencherNFe(nfe);
    AtualizarChave(nfe);
}

void PreencherAutorizada(TNFe& nfe)
{
    PreencherNFe(nfe);
    TProcNFe& p = nfe.procNFe;
    p.tpAmb = nfe.Ide.tpAmb;
    // mid(3) skips the "NFe" prefix that AtualizarChave puts before the key, so the key must
    // already be in place here.
    p.chNFe = nfe.infNFe.ID.mid(3);
    p.nProt = u"135260000012345"_s;
    p.dhRecbto = TDateTime::fromParts(2026, 3, 5, 14, 10, 0);
    p.cStat = 100;
    p.xMotivo = u"Autorizado o uso da NF-e"_s;
}

namespace {

void Contingencia(TNFe& n, TdfTipoEmissao tipo)
{
    n.Ide.tpEmis = tipo;
    n.Ide.dhCont = TDateTime::fromParts(2026, 3, 5, 13, 0, 0);
    n.Ide.xJust = u"Sistema da SEFAZ fora do ar desde o início da tarde"_s;
    // The emission type is one of the digits of the access key, so the key is computed again after
    // it changes.
    AtualizarChave(n);
}

// The authorised document whose protocol carries another status.
std::function<void(TNFe&, TNvNFeDANFEClass&)> ComSituacao(int cStat, const char* motivo)
{
    // The values are captured by copy because the function runs long after ComSituacao returns;
    // `motivo` stays a bare pointer and must therefore point to a string literal. The status is
    // written after PreencherAutorizada, which would set it back to 100.
    return [cStat, motivo](TNFe& n, TNvNFeDANFEClass&) {
        PreencherAutorizada(n);
        n.procNFe.cStat = cStat;
        n.procNFe.xMotivo = QString::fromUtf8(motivo);
    };
}

void TresItens(TNFe& n, TNvNFeDANFEClass& d)
{
    PreencherAutorizada(n);
    n.Emit.EnderEmit.xCpl = u"Loja 2"_s;
    d.Fax = u"(11) 3333-4445"_s;
    d.FonteTributos = u"IBPT"_s;

    TDetCollectionItem& i2 = nfe::teste::AdicionarItem(n, 2);
    i2.Prod.xProd = u"Caixa de lápis; 12 cores"_s;
    i2.Prod.uCom = u"CX"_s;
    i2.Prod.qCom = Currency::fromUnits(1);
    // The commercial and the taxable unit differ on purpose of amount: 1 CX at 30 and 12 UN at 2.5
    // both come to 30.
    i2.Prod.vUnCom = 30;
    i2.Prod.vProd = Currency::fromUnits(30);
    i2.Prod.vDesc = Currency::fromUnits(3);
    i2.Prod.vFrete = Currency::fromDouble(1.5);
    i2.Prod.uTrib = u"UN"_s;
    i2.Prod.qTrib = Currency::fromUnits(12);
    i2.Prod.vUnTrib = 2.5;
    i2.Imposto.vTotTrib = Currency::fromDouble(4.2);
    TDetCollectionItem& i3 = nfe::teste::AdicionarItem(n, 3);
    i3.Prod.xProd = u"O Cortiço"_s;
    i3.Prod.cEAN = u"SEM GTIN"_s;
    i3.Prod.cProd = u"LIV-0003"_s;
    // 1234.5 at 0.1 gives the 123.45 of vProd, a quantity above a thousand with a unit value below
    // one.
    i3.Prod.qCom = Currency::fromDouble(1234.5);
    i3.Prod.vUnCom = 0.1;
    i3.Prod.vProd = Currency::fromDouble(123.45);
    i3.Prod.qTrib = i3.Prod.qCom;
    i3.Prod.vUnTrib = i3.Prod.vUnCom;
    i3.infAdProd = u"Lote 12;Validade 2027"_s;

    // The totals are written by hand and must follow the items: 91 + 30 + 123.45 is 244.45, and
    // less the discount of 3 plus the freight of 1.5 it gives a vNF of 242.95. Changing an item
    // means changing these too.
    TICMSTot& t = n.Total.ICMSTot;
    t.vProd = Currency::fromDouble(91 + 30 + 123.45);
    t.vDesc = Currency::fromUnits(3);
    t.vFrete = Currency::fromDouble(1.5);
    t.vTotTrib = Currency::fromDouble(36.73);
    t.vNF = Currency::fromDouble(91 + 30 + 123.45 - 3 + 1.5);
    n.pag[0].vPag = t.vNF;

    n.Transp.modFrete = mfContaEmitente;
    n.Transp.Transporta.CNPJCPF = u"60701190000104"_s;
    n.Transp.Transporta.xNome = u"Transportes Rápidos Ltda"_s;
    n.Transp.Transporta.IE = u"111222333444"_s;
    n.Transp.Transporta.xEnder = u"Rodovia Anhanguera, km 20"_s;
    n.Transp.Transporta.xMun = u"Osasco"_s;
    n.Transp.Transporta.UF = u"SP"_s;
    n.Transp.veicTransp.placa = u"ABC1D23"_s;
    n.Transp.veicTransp.UF = u"SP"_s;
    n.Transp.veicTransp.RNTC = u"12345678"_s;
    for (int v = 1; v <= 2; ++v) {
        TVolCollectionItem& vol = n.Transp.Vol.New();
        vol.qVol = v;
        vol.esp = u"CAIXA"_s;
        vol.marca = u"NORVANE"_s;
        vol.nVol = QString::number(v);
        vol.pesoL = Currency::fromDouble(1.25 * v);
        vol.pesoB = Currency::fromDouble(1.5 * v);
    }
    n.Cobr.Fat.nFat = u"1234"_s;
    n.Cobr.Fat.vOrig = t.vNF;
    n.Cobr.Fat.vLiq = t.vNF;
    for (int p = 1; p <= 2; ++p) {
        TDupCollectionItem& dup = n.Cobr.Dup.New();
        dup.nDup = QString::number(p).rightJustified(3, u'0');
        dup.dVenc = TDateTime::fromParts(2026, 3 + p, 5);
        // 242.95 does not halve into whole cents, so the first instalment takes the odd one:
        // 121.48 + 121.47 is vNF again.
        dup.vDup = Currency::fromDouble(p == 1 ? 121.48 : 121.47);
    }
    n.InfAdic.infCpl = u"Pedido 555;Vendedor: Ana;\"Entrega; portaria\""_s;
}

void Exportacao(TNFe& n, TNvNFeDANFEClass&)
{
    PreencherAutorizada(n);
    n.Ide.idDest = doExterior;
    TDest& d = n.Dest;
    // A foreign buyer is identified by idEstrangeiro in place of a CNPJ or CPF, so the number from
    // the base document is cleared.
    d.CNPJCPF.clear();
    d.idEstrangeiro = u"AR-30712345678"_s;
    d.xNome = u"Librería del Sur S.R.L."_s;
    d.EnderDest.xLgr = u"Avenida Corrientes"_s;
    d.EnderDest.nro = u"1234"_s;
    d.EnderDest.xBairro = u"San Nicolás"_s;
    // 9999999, EXTERIOR and EX are the values the NF-e layout prescribes for an address abroad.
    d.EnderDest.cMun = 9999999;
    d.EnderDest.xMun = u"EXTERIOR"_s;
    d.EnderDest.UF = u"EX"_s;
    d.EnderDest.CEP = 0;
    d.EnderDest.cPais = 639;
    d.EnderDest.xPais = u"ARGENTINA"_s;
    d.EnderDest.fone = u"+54 11 4321-5678"_s;
    d.indIEDest = inNaoContribuinte;
    n.Det[0].Prod.CFOP = u"7102"_s;
    n.exporta.UFSaidaPais = u"SP"_s;
    n.exporta.xLocExporta = u"Porto de Santos"_s;
    TRetirada& r = n.Retirada;
    r.CNPJCPF = u"11222333000262"_s;
    r.xNome = u"Norvane Depósito"_s;
    r.xLgr = u"Rua do Porto"_s;
    r.nro = u"10"_s;
    r.xBairro = u"Valongo"_s;
    r.cMun = 3548500;
    r.xMun = u"Santos"_s;
    r.UF = u"SP"_s;
    r.CEP = 11010;
    r.fone = u"13 3222-1111"_s;
    r.IE = u"633000111222"_s;
    AtualizarChave(n);
    // PreencherAutorizada copied the key earlier, so it is copied again to keep the protocol and
    // the identifier equal.
    n.procNFe.chNFe = n.infNFe.ID.mid(3);
}

} // namespace

const std::vector<Documento>& Documentos()
{
    // Built once on the first call, so the returned reference stays valid. The functions run only
    // when a caller invokes them, and nothing here undoes the options they set on the component,
    // such as NFeCancelada, so each case needs a fresh component.
    static const std::vector<Documento> documentos{
        {"autorizada", [](TNFe& n, TNvNFeDANFEClass&) { PreencherAutorizada(n); }},
        {"cancelada_marcada",
         [](TNFe& n, TNvNFeDANFEClass& d) {
             PreencherAutorizada(n);
             // The protocol keeps status 100, so the flag alone makes this document cancelled.
             d.NFeCancelada = true;
         }},
        {"cancelada_101", ComSituacao(101, "Cancelamento de NF-e homologado")},
        {"cancelada_135", ComSituacao(135, "Evento registrado e vinculado a NF-e")},
        {"denegada_301", ComSituacao(301, "Uso Denegado: Irregularidade fiscal do emitente")},
        {"fsda",
         [](TNFe& n, TNvNFeDANFEClass&) {
             PreencherNFe(n);
             Contingencia(n, teFSDA);
         }},
        {"dpec",
         [](TNFe& n, TNvNFeDANFEClass& d) {
             // Starts without PreencherAutorizada, because with an nProt EmissaoRetrato would show
             // that protocol instead of ProtocoloNFe.
             PreencherNFe(n);
             Contingencia(n, teDPEC);
             d.ProtocoloNFe = u"351260000099999"_s;
         }},
        {"homologacao",
         [](TNFe& n, TNvNFeDANFEClass&) {
             PreencherAutorizada(n);
             n.Ide.tpAmb = taHomologacao;
             // The protocol holds its own copy of the environment, taken before the change above,
             // so both are set.
             n.procNFe.tpAmb = taHomologacao;
             AtualizarChave(n);
         }},
        {"nfce",
         [](TNFe& n, TNvNFeDANFEClass&) {
             nfe::teste::PreencherNFCe(n);
             AtualizarChave(n);
         }},
        {"tres_itens", TresItens},
        {"exportacao", Exportacao},
    };
    return documentos;
}

} // namespace nvx::danfe::teste
