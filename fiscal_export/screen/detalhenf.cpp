/*
 * Prepares the current invoice for the record writers and opens its items. AbreDetNF comes first:
 * it picks the item table from the party's kind, reads the party's registry row and fills the
 * shared document in the export state with fixed-width fields and the invoice's key. abreItensNF
 * then builds its query from that document, so it depends on the table and key left there.
 */
#include "fiscal_export/screen/detalhenf.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::fiscal_export {

namespace {

QString modeloDe(const QString& tpnf)
{
    if (tpnf.isEmpty() || tpnf == QLatin1String("NF"))
        return QStringLiteral("01");
    if (tpnf == QLatin1String("NE"))
        return QStringLiteral("55");
    if (tpnf == QLatin1String("NC"))
        return QStringLiteral("65");
    // The empty answer marks a type without a model here, which preparaDocumento turns into an
    // error.
    return QString();
}

QVariantList chaveDe(const LinhaNotaFiscal& nf)
{
    // The order must match the NF, SERIE, ES, CLIFORN and TPNF placeholders in abreItensNF, which
    // binds this list as it stands.
    return {nf.NF, nf.SERIE, nf.ES, nf.CLIFORN, nf.TPNF};
}

} // namespace

void tabelaDoDocumento(const QString& tipocf, DocumentoAtual& doc)
{
    if (tipocf == QLatin1String("CL")) {
        doc.vTabMov = QStringLiteral("movcli");
        doc.vTipoCli = QStringLiteral("C");
    } else if (tipocf == QLatin1String("FF")) {
        doc.vTabMov = QStringLiteral("movfor");
        doc.vTipoCli = QStringLiteral("F");
    } else {
        // Any kind other than "CL" and "FF" lands here, a blank one included.
        doc.vTabMov = QStringLiteral("movfil");
        doc.vTipoCli = QStringLiteral("X");
    }
}

bool preparaDocumento(const LinhaNotaFiscal& nf, const LinhaParticipante& parte, DocumentoAtual& doc, QString* erro)
{
    tabelaDoDocumento(nf.TIPOCF, doc);
    const QString isento = QStringLiteral("ISENTO").leftJustified(14, QLatin1Char(' '));
    if (parte.ESTADO != QLatin1String("EX")) {
        doc.vCNPJ = SoDigitos(parte.CGC);
        // The length has to be tested before the padding below, which makes every shorter number
        // 14 long. An 11-digit number therefore gets the exempt text as its registration and then
        // three leading zeros.
        if (doc.vCNPJ.size() == 14)
            doc.vIE = parte.INSCR.trimmed() == QLatin1String("ISENTO")
                ? isento
                : SoDigitos(parte.INSCR).leftJustified(14, QLatin1Char(' '));
        else
            doc.vIE = isento;
        doc.vCNPJ = doc.vCNPJ.rightJustified(14, QLatin1Char('0'));
    } else {
        // A party abroad gets 14 zeros whatever its registry row holds, while the digits of its
        // registration are kept.
        doc.vCNPJ = QString(14, QLatin1Char('0'));
        doc.vIE = SoDigitos(parte.INSCR).leftJustified(14, QLatin1Char(' '));
    }
    // The state on the invoice wins; the registry's serves only when that one is blank.
    doc.vUF = nf.UF.trimmed().isEmpty() ? parte.ESTADO : nf.UF;
    doc.codbacen = parte.codbacen;
    doc.vModelo = modeloDe(nf.TPNF);
    // On this return the series, number and key below have not been set for this invoice, so the
    // document must not be used after a false answer. `erro` may be null.
    if (doc.vModelo.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Nota Fiscal sem o tipo definido!!!");
        return false;
    }
    const QString serie = nf.SERIE.trimmed();
    // Series "0" and "U" become three blanks and "1" becomes "1" with two blanks after it. A
    // series longer than three characters is not cut.
    doc.vSerie = (serie == QLatin1String("0") || serie == QLatin1String("U")) ? QString(3, QLatin1Char(' '))
                                                                              : serie.leftJustified(3, QLatin1Char(' '));
    const QString numero = SoDigitos(nf.NF);
    // Six digits result either way: "123" gives "000123", and "1234567" keeps its last six,
    // "234567".
    doc.vNumNF = numero.size() < 7 ? numero.rightJustified(6, QLatin1Char('0')) : numero.right(6);
    doc.chave = chaveDe(nf);
    return true;
}

bool AbreDetNF(db::Connection& conexao, EstadoExportacao& estado, const LinhaNotaFiscal& nf, const QString& tipoArq,
               QString* erro)
{
    DocumentoAtual& doc = estado.documento;
    // Listing units needs just the item table and the key, so the registry is not read and an
    // invoice without a known model is accepted.
    if (tipoArq == QLatin1String("Unid")) {
        tabelaDoDocumento(nf.TIPOCF, doc);
        doc.chave = chaveDe(nf);
        return true;
    }
    // The party's kind decides which registry row is read.
    tabelaDoDocumento(nf.TIPOCF, doc);
    // Stays blank when the party is not registered. The invoice is then treated as domestic, with
    // 14 zeros for the number and the exempt text for the registration.
    LinhaParticipante parte;
    QSqlQuery& q = conexao.select(QStringLiteral("SELECT P.CGC, P.INSCR, P.ESTADO, PA.BACEN FROM CLIFORN P "
                                                 "LEFT JOIN PAISES PA ON PA.CODIGO = P.PAIS WHERE P.CODIGO = ? AND P.TIPO = ?"),
                                  {nf.CLIFORN, doc.vTipoCli});
    if (q.next())
        parte = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                 q.value(3).isNull() ? QString() : q.value(3).toString()};
    q.finish();
    return preparaDocumento(nf, parte, doc, erro);
}

QSqlQuery& abreItensNF(db::Connection& conexao, const EstadoExportacao& estado, const QString& tipoArq)
{
    // The item table comes from the closed list, never from outside text.
    const DocumentoAtual& doc = estado.documento;
    const QString tabela = doc.vTabMov == QLatin1String("movcli")   ? QStringLiteral("MOVCLI")
                           : doc.vTabMov == QLatin1String("movfor") ? QStringLiteral("MOVFOR")
                                                                    : QStringLiteral("MOVFIL");
    QString campos = QStringLiteral("M.*");
    QString grupo;
    // Gives one row per CFOP and ICMS rate instead of one per item. Two copies listed at 50 and
    // sold at 40 add 100 to TBRUTO and 80 to TLIQ.
    if (tipoArq == QLatin1String("NFCFOP")) {
        campos = QStringLiteral(
            "M.CFOP, M.ALIQICMS, SUM(M.QTDE) AS QT, SUM(M.QTDE * M.PRLISTA) AS TBRUTO, SUM(M.QTDE * M.PRUNIT) AS TLIQ, "
            "SUM(M.BASEICMS) AS BASEICMS, SUM(M.BASEICMSST) AS BASEST, SUM(M.VICMS) AS VICMS, SUM(M.VST) AS VST, "
            "SUM(M.BASEIPI) AS BASEIPI, SUM(M.VIPI) AS VIPI, SUM(M.VFRETE) AS VFRETE, SUM(M.VSEG) AS VSEG, "
            "SUM(M.VOUTRO) AS VOUTRO, SUM(M.VPIS) AS VPIS, SUM(M.VCOFINS) AS VCOFINS");
        grupo = QStringLiteral(" GROUP BY M.CFOP, M.ALIQICMS ORDER BY M.CFOP, M.ALIQICMS");
    } else if (tipoArq == QLatin1String("Unid")) {
        campos = QStringLiteral("M.NBOOK, M.UN");
    }
    QString sql = QStringLiteral("SELECT %1 FROM CTR C JOIN %2 M ON M.NPED = C.NPED "
                                 "WHERE C.NF = ? AND C.SERIE = ? AND C.ES = ? AND C.CLIFORN = ? AND C.TPNF = ?")
                      .arg(campos, tabela);
    // A copy, so the branch added below does not end up in the document's key.
    QVariantList valores = doc.chave;
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND C.FILIAL = ?");
        valores << estado.filial;
    }
    // M.NREG is not among the grouped columns, so the summed query brings its own order; the
    // others keep the order of the item rows.
    if (grupo.isEmpty())
        sql += QStringLiteral(" ORDER BY M.NREG");
    return conexao.select(sql + grupo, valores);
}

} // namespace nvx::fiscal_export
