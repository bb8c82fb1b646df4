/*
 * Turns the rows of the item buffer AuxPed into the items of a fiscal document and adds their
 * amounts to the caller's sums. Gerar drives the work in a single pass: for a return it first
 * resolves the earlier note, then fills product codes, price and quantities, then the ICMS, IPI,
 * destination share, PIS and COFINS groups and the import declaration. The key left by the last
 * electronic reference later decides the year of the destination share, so the reference step has
 * to come first. Tax amounts are copied from the row, while prices, discount and approximate tax
 * are worked out here. An invalid item raises ErroNFe in the middle of the pass, leaving document
 * and sums partly filled.
 */
#include "invoicing/nfe_service/itensnfe.h"

#include "core/bib/bib_codigos.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/ufs.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/nfe_service/codigosimpostos.h"
#include "invoicing/nfe_service/erronfe.h"
#include "platform/base/digitos.h"
#include "platform/db/query.h"
#include "sales/pedido/aliquotas.h"
#include "sales/pedido/utilpedidos.h"

#include <optional>
#include <cmath>

namespace nvx::invoicing {

using namespace nvx::nfe;

namespace {

// Formats an amount with two decimals for the error texts only; the document itself receives the
// Currency values.
QString F(Currency v)
{
    return Bib::FormataNumero("###,##0.00", v.toDouble());
}

Currency Valor(db::DataSet& ds, const char* campo)
{
    return Currency::fromDouble(ds[QString::fromLatin1(campo)].asFloat());
}

// Tests the raw integer, so zero and negative amounts both count as absent and their optional
// fields are left untouched.
bool Positivo(Currency v)
{
    return v.raw() > 0;
}

QString Texto(db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asString();
}

// The book code of an ISBN text: an EAN-13 "978..." with its check digit made
// again, a ten-character "85..." ISBN as EAN-13, anything else as it is.
QString CodigoLivro(const QString& isbn)
{
    // The length test is exact: a code written with hyphens matches neither case and comes back
    // unchanged. The caller trims the text before passing it.
    if (isbn.length() == 13 && isbn.startsWith(QLatin1String("978")))
        return Bib::FormataEAN13(isbn);
    // The prefix brings the ten characters to thirteen, with the old ISBN check digit still in
    // last place, which is why the result has to pass through FormataEAN13.
    if (isbn.length() == 10 && isbn.startsWith(QLatin1String("85")))
        return Bib::FormataEAN13(QStringLiteral("978") + isbn);
    return isbn;
}

// The carriage return separates the item line from the reason, as in the other ErroNFe texts of
// this stage.
QString ErroItem(const QString& cProd, const QString& descricao, const QString& motivo)
{
    return QStringLiteral("Erro no item ") + cProd + QStringLiteral(" - ") + descricao + u'\r' + motivo;
}

} // namespace

// All three arguments are kept as references, so they must outlive this object; writing to etapa_
// changes the caller's label directly.
ItensNFe::ItensNFe(core::TDM& dm, db::DataSet& empresa, QString& etapa) : dm_(dm), empresa_(empresa), etapa_(etapa) {}

// Multiplying an amount by a percentage gives cents directly: 50.00 at 13.45 is 672.5, the floor
// leaves 672 cents and the answer is 6.72. The raw value of Currency counts ten-thousandths, hence
// the factor of 100 per cent.
Currency ItensNFe::TributoAproximado(Currency valor, double aliquota)
{
    // A hair above the exact product, so that a binary fraction just below a whole
    // cent is not truncated a cent too low.
    const double centavos = std::floor(valor.toDouble() * aliquota + 1e-7);
    return Currency::fromRaw(qint64(centavos) * 100);
}

// Steps by calendar year: 2015 gives 0, 2016 gives 40, 2018 gives 80, and 2019 or later gives 100.
int ItensNFe::PartilhaPorAno(int ano)
{
    if (ano < 2016)
        return 0;
    if (ano == 2016)
        return 40;
    if (ano == 2017)
        return 60;
    if (ano == 2018)
        return 80;
    return 100;
}

// The third and fourth characters of a key hold the year, after the two of the state code: a key
// starting "3517" gives 2017 and so 60. An empty or non-numeric key gives 0 instead of failing.
int ItensNFe::PartilhaPorAnoChave(const QString& chave)
{
    bool ok = false;
    const int aa = chave.mid(2, 2).toInt(&ok);
    return ok ? PartilhaPorAno(2000 + aa) : 0;
}

// Looks the product type up once and keeps it for the life of this object. An unknown code is
// stored too, with zero rates and no CEST, so it is not queried again. The reference points into
// the hash: use it only until the next call, which may insert and move entries.
const ItensNFe::TipoProduto& ItensNFe::tipo(const QString& codigo)
{
    auto it = tipos_.find(codigo);
    if (it != tipos_.end())
        return *it;
    db::Query q(&dm_.connection());
    q.setSql(QStringLiteral("select icms, cest, ibpt, ibpt_fed, ibpt_mun from tipo_produto where codigo=:c"));
    q.setParam(QStringLiteral("c"), codigo);
    q.open();
    TipoProduto t;
    if (!q.eof()) {
        t.icms = q[QStringLiteral("ICMS")].asFloat();
        t.cest = q[QStringLiteral("CEST")].asString().trimmed();
        // The three rates are added into one percentage, which Gerar applies to the whole product
        // value.
        t.ibpt = q[QStringLiteral("IBPT")].asFloat() + q[QStringLiteral("IBPT_FED")].asFloat()
                 + q[QStringLiteral("IBPT_MUN")].asFloat();
    }
    return *tipos_.insert(codigo, t);
}

// Finds the note that the current AuxPed row returns, through NREGANT, and adds it to the
// document's references. Electronic notes (NE, NC) are referenced by key, paper ones (NF) by their
// identifying fields; another type adds nothing. A note that isn't found, or an electronic one
// without a key, stops the build with ErroNFe.
void ItensNFe::referencia(TNFe& nfe, const ArgumentosNFe& a)
{
    db::DataSet& it = dm_.AuxPed;
    const QString nbook = Texto(it, "NBOOK");
    const std::optional<QVariantMap> achada = sales::AchaNFReferenciada(a.Op, it[QStringLiteral("NREGANT")].asInteger());
    if (!achada)
        throw ErroNFe(QStringLiteral("Erro ao referenciar nota inexistente\rProduto: ") + nbook);
    const QVariantMap& nf = *achada;
    const QString tpnf = nf.value(QStringLiteral("TPNF")).toString().trimmed();
    const QString numero = nf.value(QStringLiteral("NF")).toString();
    const QDate emissao = db::Field::toDate(nf.value(QStringLiteral("DTEMISSAO")));
    TNFrefCollection& refs = nfe.Ide.NFref;
    if (tpnf == QLatin1String("NE") || tpnf == QLatin1String("NC")) {
        // The XML column starts with the 44-digit access key, so whatever follows it, such as a
        // file extension, is cut off.
        const QString chave = nf.value(QStringLiteral("XML")).toString().trimmed().left(44);
        if (chave.isEmpty())
            throw ErroNFe(QStringLiteral("Erro ao referenciar nota sem chave preenchida.\rNota a ser referenciada: ")
                          + numero + u'\r' + QStringLiteral("Cliente/Fornecedor: ")
                          + nf.value(QStringLiteral("CLIFORN")).toString() + QStringLiteral(" - ")
                          + nf.value(QStringLiteral("NOME")).toString() + u'\r' + QStringLiteral("Data da emissão: ")
                          + emissao.toString(QStringLiteral("dd/MM/yyyy")));
        // Several items may return the same note; its key is listed once.
        bool existe = false;
        for (int i = 0; i < refs.Count() && !existe; ++i)
            existe = refs[i].refNFe == chave;
        if (!existe)
            refs.New().refNFe = chave;
        // Set even when the reference already existed, because Gerar reads the year of this item's
        // original note from it.
        ultimaChave_ = chave;
    } else if (tpnf == QLatin1String("NF")) {
        const int n = numero.toInt();
        for (int i = 0; i < refs.Count(); ++i)
            if (refs[i].RefNF.nNF == n)
                return;
        TRefNF& r = refs.New().RefNF;
        r.cUF = ObterCodigoUF(nf.value(QStringLiteral("UF")).toString().trimmed().toUpper());
        // Year and month of issue in four digits: a note of March 2015 gives "1503".
        r.AAMM = emissao.toString(QStringLiteral("yyMM"));
        r.CNPJ = SoDigitos(nf.value(QStringLiteral("CGC")).toString());
        r.nNF = n;
        const QString serie = nf.value(QStringLiteral("SERIE")).toString().trimmed();
        // Series "D" is written as model 2 with series 0. Other notes are model 1, where a blank
        // series becomes 1 and a series that isn't a number becomes 0.
        if (serie == QLatin1String("D")) {
            r.modelo = 2;
            r.serie = 0;
        } else {
            r.modelo = 1;
            r.serie = serie.isEmpty() ? 1 : serie.toInt();
        }
    }
}

// Expects Ide and Dest to be filled already, since the return, homologation and share decisions
// read them. The sums are added to, never reset, so the caller must pass fresh ones for each
// document. The AuxPed cursor ends past the last row.
void ItensNFe::Gerar(TNFe& nfe, const ArgumentosNFe& a, int layout, const QDate& hoje, SomasNFe& s)
{
    db::DataSet& it = dm_.AuxPed;
    db::DataSet& cf = dm_.CF;
    db::DataSet& emp = empresa_;
    const bool devolucao = nfe.Ide.finNFe == fnDevolucao;
    const bool exterior = cf[QStringLiteral("ESTADO")].asString().trimmed() == QLatin1String("EX");
    const bool homologacao = emp[QStringLiteral("HOMOLOGACAO")].asBoolean();
    const bool simples = emp[QStringLiteral("CRT")].asInteger() == 1;
    const bool porIsbn = emp[QStringLiteral("NFCOD")].asString().trimmed() == QLatin1String("ISBN");
    const bool shortn = emp[QStringLiteral("SHORTNNF")].asBoolean();
    const bool listaNF = emp[QStringLiteral("VLNF")].asString().trimmed() == QLatin1String("L");
    const bool prvdicms = emp[QStringLiteral("PRVDICMS")].asBoolean();
    const bool parana = emp[QStringLiteral("ESTADO")].asString().trimmed() == QLatin1String("PR");
    // These operations show the list price whatever the branch settings VLNF and PRVDICMS say.
    const bool precoDeLista = QStringList{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("M"),
                                          QStringLiteral("Q")}.contains(a.Op);
    const QString ufParte = cf[QStringLiteral("ESTADO")].asString().trimmed();
    // The destination share applies only when all three hold: interstate, final consumer and a
    // recipient who isn't an ICMS contributor. They belong to the document, so one test serves its
    // items.
    const bool partilha = nfe.Ide.idDest == doInterestadual && nfe.Ide.indFinal == cfConsumidorFinal
                          && nfe.Dest.indIEDest == inNaoContribuinte;
    db::DataSet* di = dm_.DI.active() ? &dm_.DI : nullptr;
    // Without this, a key from a document built earlier by the same object could set the share
    // year of this one.
    ultimaChave_.clear();
    // The recipient state's two rates, read from the rate table once per document
    // at the first domestic item that shares the tax.
    std::optional<std::pair<double, double>> aliquotasParte;

    int n = 0;
    for (it.first(); !it.eof(); it.next()) {
        const QString nbook = Texto(it, "NBOOK");
        // Set before the first lookup of the row, so that a failure in any later step is reported
        // with this item's name.
        etapa_ = QStringLiteral("Item: ") + nbook + u' ' + Texto(it, "TITULO");
        const TipoProduto& tp = tipo(Texto(it, "TPPROD"));

        if (devolucao)
            referencia(nfe, a);

        TDetCollectionItem& d = nfe.Det.New();
        TProd& p = d.Prod;
        p.nItem = ++n;
        p.CFOP = Texto(it, "CFOP");
        d.infAdProd.clear();

        const QString codigo = CodigoLivro(Texto(it, "ISBN").trimmed());
        // The book code serves as product code only when the branch asks for it and the item has
        // one; otherwise the internal number is used. An item without a book code leaves both EAN
        // fields as the model created them.
        p.cProd = !codigo.isEmpty() && porIsbn ? codigo : nbook;
        if (!codigo.isEmpty()) {
            p.cEAN = codigo;
            p.cEANTrib = codigo;
        }

        // A layout the book routine does not arrange leaves the plain description.
        const QString sn = Texto(it, "SHORTN").trimmed();
        p.xProd = shortn && !sn.isEmpty() ? sn + QStringLiteral(" - ") + Texto(it, "TITULO") : Texto(it, "TITULO");
        if (layout == 1)
            Bib::DadosLivro(nbook, layout, p.xProd);
        // Comes after the description has been composed, so it replaces whatever was built. Only
        // the first item of a model 65 document in homologation is changed.
        if (homologacao && nfe.Ide.modelo == 65 && n == 1)
            p.xProd = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

        const int qtde = it[QStringLiteral("QTDE")].asInteger();
        p.qCom = Currency::fromUnits(qtde);
        p.uCom = Texto(it, "UN");

        const Currency valor = Valor(it, "VALOR");
        const Currency impostos = Valor(it, "VICMS") + Valor(it, "VST") + Valor(it, "VIPI");
        // Chooses between net and list price. Net applies unless the operation or the branch asks
        // for list prices; a branch on list prices still goes net when PRVDICMS is set and the row
        // carries ICMS, ST or IPI.
        const bool liquido = !precoDeLista && (!listaNF || (prvdicms && impostos.raw() != 0));
        if (liquido) {
            p.vUnCom = it[QStringLiteral("PRUNIT")].asFloat();
            p.vProd = valor;
            p.vDesc = Currency();
        } else {
            // The gross value is rebuilt from the list price and the discount is what separates it
            // from the row's value: list 50.00, quantity 3 and VALOR 120.00 give vProd 150.00 and
            // vDesc 30.00.
            const Currency lista = Valor(it, "PRLISTA");
            p.vUnCom = lista.toDouble();
            p.vProd = lista * qint64(qtde);
            p.vDesc = p.vProd - valor;
            // A raw difference below 100 is less than one cent, in either direction, and is
            // dropped as rounding. This must precede the check below, which would refuse a tiny
            // negative discount.
            if (qAbs(p.vDesc.raw()) < 100)
                p.vDesc = Currency();
        }
        // Zero is refused as well as negative for unit price and product value, while a zero
        // discount is normal. A negative discount means that the row's value exceeds list price
        // times quantity.
        if (p.vUnCom <= 0 || p.vDesc.raw() < 0 || p.vProd.raw() <= 0)
            throw ErroNFe(ErroItem(p.cProd, p.xProd,
                                   QStringLiteral("Não são permitidos valores negativos:\rPr Unit: ")
                                       + Bib::FormataNumero("###,##0.00", p.vUnCom) + QStringLiteral("   Qtde: ")
                                       + Bib::FormataNumero("###,##0", qtde) + QStringLiteral("   Desc: ")
                                       + F(p.vDesc) + QStringLiteral("   Valor: ") + F(p.vProd)));

        const Currency frete = Valor(it, "VFRETE"), seguro = Valor(it, "VSEG"), outro = Valor(it, "VOUTRO");
        if (Positivo(frete)) {
            p.vFrete = frete;
            s.vFrete += frete;
        }
        if (Positivo(seguro)) {
            p.vSeg = seguro;
            s.vSeg += seguro;
        }
        if (Positivo(outro)) {
            p.vOutro = outro;
            s.vOutro += outro;
        }
        const QString cst = Texto(it, "CST").trimmed();
        // The ST and IPI of a domestic 900 item travel as other expenses, in the item and in the
        // sum alike. They are added on top of any VOUTRO already set, so this has to follow that
        // assignment.
        if (cst == QLatin1String("900") && !exterior) {
            const Currency devolvidos = Valor(it, "VST") + Valor(it, "VIPI");
            p.vOutro += devolvidos;
            s.vOutro += devolvidos;
        }

        if (!a.NPedCli.isEmpty())
            p.xPed = a.NPedCli;
        p.NCM = Texto(it, "NCM");

        // Exported books are taxed by weight, with the unit price converted to match: 10 copies at
        // 20.00 weighing 500 g each give 5 KG at 40.00, the same 200.00. Other items repeat the
        // commercial unit, quantity and price.
        if (exterior && p.NCM.startsWith(QLatin1String("4901"))) {
            const double kg = Bib::PesoLivro(nbook) / 1000.0;
            p.uTrib = QStringLiteral("KG");
            p.qTrib = Currency::fromDouble(qtde * kg);
            p.vUnTrib = p.vUnCom / kg;
        } else {
            p.uTrib = p.uCom;
            p.qTrib = p.qCom;
            p.vUnTrib = p.vUnCom;
        }
        if (!tp.cest.isEmpty())
            p.CEST = tp.cest;
        if (parana) {
            if (cst == QLatin1String("90"))
                p.cBenef = QStringLiteral("SEM CBENEF");
            else if (cst == QLatin1String("41"))
                p.cBenef = QStringLiteral("PR800000");
            else if (cst == QLatin1String("40"))
                p.cBenef = QStringLiteral("PR810000");
        }

        etapa_ = QStringLiteral("Impostos do item: ") + nbook;
        TImposto& imp = d.Imposto;
        TICMS& icms = imp.ICMS;
        // For these codes the branch's own ICMS is estimated for the sums only, at the product
        // type's rate: 100.00 of product plus 5.00 of freight at 18 adds 105.00 to the base and
        // 18.90 to the tax. The item's ICMS group does not receive it.
        if (cst == QLatin1String("60") || cst == QLatin1String("500")) {
            const Currency base = p.vProd + p.vFrete + p.vSeg;
            s.BaseICMSProprio += base;
            s.ICMSProprio += base * (tp.icms / 100.0);
        }
        icms.orig = AchaOrig(Texto(it, "ORIG"));
        const Currency baseICMS = Valor(it, "BASEICMS"), vICMS = Valor(it, "VICMS");
        const Currency baseST = Valor(it, "BASEICMSST"), vST = Valor(it, "VST");
        const Currency aliqICMS = Valor(it, "ALIQICMS");
        bool ipi = false;
        // CRT 1 reads the row's CST as a CSOSN, any other regime as an ICMS CST. A code that maps
        // to nothing stops the build instead of producing an item without a tax situation.
        if (simples) {
            icms.CSOSN = AchaCSOSN(cst);
            if (icms.CSOSN == csosnVazio)
                throw ErroNFe(ErroItem(p.cProd, p.xProd, QStringLiteral("CSOSN vazio ou inválido")));
            // The credit fields are filled for the remaining CSOSNs only, since 500 reports the
            // tax already withheld and 900 reports base, rate and tax in full below.
            if (Positivo(baseICMS) && icms.CSOSN != csosn500 && icms.CSOSN != csosn900) {
                icms.pCredSN = aliqICMS;
                icms.vCredICMSSN = vICMS;
            }
            if (icms.CSOSN == csosn500) {
                icms.vBCSTRet = baseST;
                icms.vICMSSTRet = vST;
                icms.vICMSSubstituto = Currency();
            }
            if (icms.CSOSN == csosn900) {
                if (Positivo(baseICMS)) {
                    icms.vBC = baseICMS;
                    icms.pICMS = aliqICMS;
                    icms.vICMS = vICMS;
                    s.vBC += baseICMS;
                    s.vICMS += vICMS;
                }
                // These are the amounts added to vOutro above. They are also summed apart because
                // a domestic 900 item shows them in neither its ICMS nor its IPI group.
                if (!exterior) {
                    if (Positivo(vST))
                        s.STDevSimples += vST;
                    if (Positivo(Valor(it, "VIPI")))
                        s.IPIDevSimples += Valor(it, "VIPI");
                }
            }
            // A 900 item gets no IPI group at home, as its IPI already went to vOutro. A foreign
            // recipient forces the group even when the row has no IPI base.
            ipi = (Positivo(Valor(it, "BASEIPI")) && icms.CSOSN != csosn900) || exterior;
        } else {
            icms.CST = AchaCSTICMS(cst);
            if (icms.CST == cstVazio)
                throw ErroNFe(ErroItem(p.cProd, p.xProd, QStringLiteral("CST ICMS vazio ou inválido")));
            icms.modBC = dbiPrecoTabelado;
            if (Positivo(baseICMS)) {
                icms.vBC = baseICMS;
                icms.pICMS = aliqICMS;
                icms.vICMS = vICMS;
                if (Positivo(Valor(it, "REDICMS")))
                    icms.pRedBC = Valor(it, "REDICMS");
                s.vBC += baseICMS;
                s.vICMS += vICMS;
            }
            if (Positivo(baseST)) {
                icms.vBCST = baseST;
                icms.pICMSST = Valor(it, "ALIQICMSST");
                icms.vICMSST = vST;
                s.vBCST += baseST;
                s.vST += vST;
            }
            ipi = Positivo(Valor(it, "BASEIPI")) || exterior;
        }
        if (ipi) {
            TIPI& g = imp.IPI;
            if (exterior)
                g.cEnq = QStringLiteral("001");
            g.CST = AchaCSTIPI(Texto(it, "CSTIPI"));
            g.vBC = Valor(it, "BASEIPI");
            g.vIPI = Valor(it, "VIPI");
            g.pIPI = Valor(it, "ALIQIPI");
            s.vIPI += g.vIPI;
        }

        if (partilha) {
            TICMSUFDest& u = imp.ICMSUFDest;
            u.vBCUFDest = Currency();
            u.pFCPUFDest = Currency();
            // An origin of 1 or more takes 4 for both rates and never reads the rate table; a
            // blank origin converts to 0 and follows the domestic path.
            if (Texto(it, "ORIG").toInt() >= 1) {
                u.pICMSUFDest = Currency::fromUnits(4);
                u.pICMSInter = Currency::fromUnits(4);
            } else {
                if (!aliquotasParte)
                    aliquotasParte.emplace(sales::AliquotaICMS(QStringLiteral("Interna"), ufParte),
                                           sales::AliquotaICMS(QStringLiteral("InterEstadual"), ufParte));
                u.pICMSUFDest = Currency::fromDouble(aliquotasParte->first);
                u.pICMSInter = Currency::fromDouble(aliquotasParte->second);
            }
            // The year comes from the original operation when there is one: the referenced note
            // for a return, the reversed key for a reversal except in operation "4", and otherwise
            // the build date. A return built in 2020 of a key from 2017 thus uses 60, not 100.
            int parte;
            if (devolucao)
                parte = PartilhaPorAnoChave(ultimaChave_);
            else if (!a.cChaveEstorno.isEmpty() && a.Op != QLatin1String("4"))
                parte = PartilhaPorAnoChave(a.cChaveEstorno);
            else
                parte = PartilhaPorAno(hoje.year());
            u.pICMSInterPart = Currency::fromUnits(parte);
            u.vFCPUFDest = u.vICMSUFDest = u.vICMSUFRemet = Currency();
        }

        imp.PIS.CST = AchaCSTPIS(Texto(it, "CSTPIS"));
        // The base is the row's net value, not vProd, so a list-price item is taxed after its
        // discount. COFINS below follows the same rule.
        if (Positivo(Valor(it, "VPIS"))) {
            imp.PIS.vBC = valor;
            imp.PIS.pPIS = Valor(it, "PIS");
            imp.PIS.vPIS = Valor(it, "VPIS");
            s.vPIS += imp.PIS.vPIS;
        }
        imp.COFINS.CST = AchaCSTCOFINS(Texto(it, "CSTCOFINS"));
        if (Positivo(Valor(it, "VCOFINS"))) {
            imp.COFINS.vBC = valor;
            imp.COFINS.pCOFINS = Valor(it, "COFINS");
            imp.COFINS.vCOFINS = Valor(it, "VCOFINS");
            s.vCOFINS += imp.COFINS.vCOFINS;
        }

        // Uses the gross product value, before the discount, unlike PIS and COFINS.
        imp.vTotTrib = TributoAproximado(p.vProd, tp.ibpt);
        s.vImpostos += imp.vTotTrib;

        // Import data are optional: with the DI set closed or no matching row the item simply has
        // none. The item's NINT is searched in the DI field of that name, or in NREG when the set
        // lacks it.
        if (di && di->locate(di->findField(QStringLiteral("NINT")) ? QStringLiteral("NINT") : QStringLiteral("NREG"),
                             it[QStringLiteral("NINT")].asInteger())) {
            TDICollectionItem& x = p.DI.New();
            x.nDi = Texto(*di, "DI");
            x.dDi = TDateTime::fromDate((*di)[QStringLiteral("DTDI")].asDate());
            x.xLocDesemb = Texto(*di, "LOCDESEMB");
            x.UFDesemb = Texto(*di, "UF");
            x.dDesemb = TDateTime::fromDate((*di)[QStringLiteral("DTDESEMB")].asDate());
            x.cExportador = Texto(*di, "CODEXP");
            // The stored codes start at 1 and the enumerations at 0, hence the subtraction; 0
            // means not informed and leaves the fields alone. A stored 1 becomes the first
            // enumerator. TPINTERMEDIO works the same way.
            const int via = (*di)[QStringLiteral("TPVIATRANSP")].asInteger();
            if (via > 0) {
                x.tpViaTransp = TdfTipoViaTransp(via - 1);
                x.vAFRMM = Valor(*di, "VAFRMM");
            }
            const int intermedio = (*di)[QStringLiteral("TPINTERMEDIO")].asInteger();
            if (intermedio > 0)
                x.tpIntermedio = TdfTipoIntermedio(intermedio - 1);
            x.CNPJ = Texto(*di, "CNPJ");
            x.UFTerceiro = Texto(*di, "UFTERCEIRO");
            TAdiCollectionItem& ad = x.adi.New();
            ad.nAdicao = (*di)[QStringLiteral("ADICAO")].asInteger();
            ad.nSeqAdi = (*di)[QStringLiteral("SEQADICAO")].asInteger();
            ad.cFabricante = Texto(*di, "CODFAB");
            ad.vDescDI = Valor(*di, "VLDESC");
            ad.nDraw = Texto(*di, "NDRAW");
            imp.II = TII{};
        }

        // The total is gross and the discount is kept separately, so the net value of the products
        // is the difference of the two sums.
        s.TotalProd += p.vProd;
        s.vlDesc += p.vDesc;
    }
}

} // namespace nvx::invoicing
