// The texts of the document builder: the complementary information of an NF-e and
// of an NFC-e, and the list of the documents a loaded document refers to.
#include "core/bib/bib_formato.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/nfe_service/criacaonfe.h"
#include "platform/base/digitos.h"
#include "platform/ui/ui.h"

namespace nvx::invoicing {

namespace {

// Builds the complementary-information texts of both document kinds and lists the numbers of the
// documents a fiscal document refers to. OBSNFe and OBSNFCe each append to one string, taking
// wording from the branch's company row. Both open with the approximate tax total and its share,
// which come from vImpostos and TotalProd, so those sums must already be filled for the document
// in hand. pegaNotasReferenciadasXML works instead from item 0 of the component's document list.
QString FormataValor(Currency v)
{
    return Bib::FormataNumero("###,##0.00", v.toDouble());
}

QString TextoCampo(db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asString();
}

} // namespace

QString CriacaoNFe::percentualTributos() const
{
    // A document without product value has no share of taxes to show.
    const double percentual = TotalProd.raw() == 0 ? 0.0 : vImpostos.toDouble() / TotalProd.toDouble() * 100.0;
    // The ratio is already multiplied by 100: taxes of 31.50 on products of 210.00 give 15.0.
    return Bib::FormataNumero("##0.00%", percentual);
}

QString CriacaoNFe::OBSNFe(const QString& vcf, const QString& op, const QString& vVendedor, const QString& vFPGRed,
                           const QString& FPG, const QString& NPedCli, const QString& vObsNF,
                           const QString& Rastreamento, int /*vEntrega*/, int vNSite, int vNPed,
                           Currency vlBaseICMSProprio, Currency vlICMSProprio, Currency vlSTDevSimples,
                           Currency vlIPIDevSimples)
{
    db::Query& emp = empresa();
    QString t = QStringLiteral("Lei 12.741/2012 Valor aprox. tributos: ") + FormataValor(vImpostos) + QStringLiteral(" (")
                + percentualTributos() + QStringLiteral(") Fonte IBPT;");
    const QString fixa = TextoCampo(emp, "OBSFIXANF");
    if (!fixa.trimmed().isEmpty())
        t += fixa + u';';

    // Eleven digits, once punctuation is stripped, mean the party is identified by a CPF; a
    // 14-digit CNPJ skips this pickup notice, as does a company with INFDP off.
    if (saida(op) && SoDigitos(TextoCampo(dm_.CF, "CGC")).length() == 11 && emp[QStringLiteral("INFDP")].asBoolean()) {
        db::Query dp(&dm_.connection());
        dp.setSql(QStringLiteral("select * from cliforn where codigo='DP'"));
        dp.open();
        // The pickup place is the party stored under the fixed code DP; without that row the
        // notice is left out.
        if (!dp.eof())
            t += QStringLiteral("As mercadorias serão retiradas da ") + TextoCampo(dp, "RAZSOCIAL") + u';'
                 + TextoCampo(dp, "ENDERECO") + u' ' + TextoCampo(dp, "NUM") + u' ' + TextoCampo(dp, "COMPLEMENTO") + u' '
                 + TextoCampo(dp, "BAIRRO") + u' ' + TextoCampo(dp, "CIDADE") + u' ' + TextoCampo(dp, "ESTADO") + u';'
                 + QStringLiteral("CNPJ: ") + TextoCampo(dp, "CGC") + QStringLiteral("  I.E: ") + TextoCampo(dp, "INSCR")
                 + QStringLiteral(";;");
    }

    // These are the four operation codes that emissaonfe.cpp treats as sales; the company switches
    // decide which pieces enter the line.
    if (op == QLatin1String("2") || op == QLatin1String("I") || op == QLatin1String("L") || op == QLatin1String("N")) {
        const QString frmpgto = TextoCampo(emp, "FRMPGTO").trimmed();
        QString linha;
        if (emp[QStringLiteral("CLIENTE")].asBoolean())
            linha += QStringLiteral("Cod Cliente: ") + vcf;
        if (emp[QStringLiteral("VENDEDOR")].asBoolean())
            linha += QStringLiteral("  Vendedor: ") + vVendedor;
        // A site number above zero takes the place of the order number and is shown whatever NPED
        // says: vNSite 57 with vNPed 1200 gives only the 57.
        if (vNSite > 0)
            linha += QStringLiteral("  NSite: ") + QString::number(vNSite);
        else if (emp[QStringLiteral("NPED")].asBoolean())
            linha += QStringLiteral("  Pedido: ") + QString::number(vNPed);
        if (frmpgto == QLatin1String("R"))
            linha += QStringLiteral("  Pagto: ") + vFPGRed;
        if (!linha.isEmpty())
            t += linha + u';';

        db::Query& pg = dm_.AxPgto;
        const QString fpg = FPG.trimmed();
        // FRMPGTO chooses between two payment styles: R put the short form on the line above, D
        // lists the payment rows here. Codes DC, RR and BR get no list, and neither does a closed
        // or empty buffer.
        if (fpg != QLatin1String("DC") && fpg != QLatin1String("RR") && fpg != QLatin1String("BR")
            && frmpgto == QLatin1String("D") && pg.active() && !pg.isEmpty()) {
            t += QStringLiteral("Pagto: ");
            for (pg.first(); !pg.eof(); pg.next()) {
                const Currency valor = Currency::fromDouble(pg[QStringLiteral("VALOR")].asFloat());
                // An SN row is a down payment and shows its value without document number or date.
                if (TextoCampo(pg, "TIPO").trimmed() == QLatin1String("SN"))
                    t += QStringLiteral("Sinal ") + FormataValor(valor) + QStringLiteral("  ");
                else
                    t += TextoCampo(pg, "TIPO") + u' ' + TextoCampo(pg, "NDOCTO") + u' '
                         + pg[QStringLiteral("DATA")].asDate().toString(QStringLiteral("dd/MM/yyyy")) + u' ' + FormataValor(valor)
                         + QStringLiteral("  ");
            }
            // The loop leaves the shared payment buffer past its end, so it is put back on the
            // first row for whoever reads it next.
            pg.first();
            t += u';';
        }
        if (!NPedCli.isEmpty())
            t += QStringLiteral("Nr Pedido Cliente: ") + NPedCli + u';';
    }

    if (op == QLatin1String("K") && !vVendedor.isEmpty()) {
        db::Query v(&dm_.connection());
        v.setSql(QStringLiteral("select nome from vendedor where codigo=:c"));
        v.setParam(QStringLiteral("c"), vVendedor);
        v.open();
        // A seller code not found in the table is still printed, followed by an empty name.
        t += QStringLiteral("Vendedor: ") + vVendedor + QStringLiteral(" - ")
             + (v.eof() ? QString() : v[QStringLiteral("NOME")].asString()) + u';';
    }

    if (!Rastreamento.isEmpty())
        t += QStringLiteral("Rastreamento: ") + Rastreamento + u';';
    if (!vObsNF.trimmed().isEmpty())
        t += vObsNF + u';';

    if (vlICMSProprio.raw() > 0)
        t += QStringLiteral("ICMS RETIDO NA FONTE CONFORME ART 313M E 313N DO RICMS/SP 2008;BASE ICMS PROPRIO: ")
             + FormataValor(vlBaseICMSProprio) + QStringLiteral(" ICMS PROPRIO: ") + FormataValor(vlICMSProprio);
    // Either amount is enough to bring in the notice, and then both are printed: no substitution
    // tax with 12.50 of IPI still shows the two figures.
    if ((vlSTDevSimples + vlIPIDevSimples).raw() > 0)
        t += QStringLiteral("Devolução de mercadoria efetuada pelo Simples Nacional;"
                            "nos termos do artigo 57, Parágrafo 7 da resolução CGSN 94/2011.;"
                            "Incluido em Despesas Acessórias: Subst Tributária ")
             + FormataValor(vlSTDevSimples) + QStringLiteral("  IPI: ") + FormataValor(vlIPIDevSimples);
    return t;
}

QString CriacaoNFe::OBSNFCe(const QString& vVendedor, int vNPed)
{
    QString t = QStringLiteral("Lei 12.741/2012 Valor aproximado dos tributos: ") + FormataValor(vImpostos)
                + QStringLiteral(" (") + percentualTributos() + QStringLiteral(");Fonte IBPT  Vendedor: ") + vVendedor
                + QStringLiteral("   Pedido: ") + QString::number(vNPed) + u';';
    const QString fixa = TextoCampo(empresa(), "OBSFIXANFCE");
    if (!fixa.trimmed().isEmpty())
        t += fixa;
    return t;
}

QString CriacaoNFe::pegaNotasReferenciadasXML()
{
    nfe::TNotasFiscais& notas = nvNFe_.NotasFiscais();
    if (notas.Count() == 0 || notas[0].NFe().Ide.NFref.Count() == 0)
        return QStringLiteral("(0)");
    const nfe::TNFrefCollection& refs = notas[0].NFe().Ide.NFref;
    QStringList numeros;
    for (int i = 0; i < refs.Count(); ++i) {
        const nfe::TNFrefCollectionItem& r = refs[i];
        // A paper invoice has no access key, so its number is stored directly; a nonzero one takes
        // precedence over refNFe in the same entry.
        if (r.RefNF.nNF != 0) {
            const QString numero = QString::number(r.RefNF.nNF);
            numeros << numero;
            ui::showMessage(QStringLiteral("Atenção, a nota ") + numero
                                + QStringLiteral(" foi referenciada como nota modelo 1.\r"
                                                 "Só prossiga se a informação estiver correta!"),
                            QStringLiteral("Nota Fiscal Eletrônica"), ui::Icon::Warning);
        } else if (!r.refNFe.isEmpty()) {
            // In the 44-digit access key the document number fills positions 26 to 34, hence
            // offset 25 and length 9. Leading zeros stay, so document 1234 appears as 000001234,
            // while a paper invoice's number has none.
            numeros << r.refNFe.mid(25, 9);
        }
    }
    return u'(' + numeros.join(u',') + u')';
}

} // namespace nvx::invoicing
