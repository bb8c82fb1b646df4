/*
 * Takes the taxes and totals of an NF-e XML file into the stored note with the same access key.
 * The file is read through the shared FrmNFE, and the parsed document stays there while its values
 * are used. One entry point looks up the note and describes it; the other reads the file again and
 * writes its values in one transaction. XML items are matched to the note's item rows by order and
 * quantity, not by product code, so the order of the rows matters.
 */
#include "invoicing/recalculation/recalculoxml.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/dfconversaoimpostos.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/posterior/nfeexterna.h"
#include "invoicing/recalculation/recalculonf.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

namespace nvx::invoicing {

namespace {

// The document of a file whose signature verifies and whose protocol names it.
const nfe::TNFe* documento(const QString& arquivo, QString& erro)
{
    if (!FrmNFE || !FrmNFE->NvNFe) {
        erro = u8("Arquivo XML Inválido");
        return nullptr;
    }
    // ConfiguraNFe runs before the file is read; an exception from it becomes the text in `erro`,
    // so callers handle a single kind of failure.
    try {
        FrmNFE->ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("Nota"), QDate::currentDate());
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
        return nullptr;
    }
    NFeExterna lida;
    erro = LeNFeExterna(*FrmNFE->NvNFe, arquivo, lida);
    if (!erro.isEmpty())
        return nullptr;
    // The document belongs to FrmNFE's NvNFe and the caller must not delete it. The pointer is
    // good only as long as that list of notes stays as it is.
    return &FrmNFE->NvNFe->NotasFiscais()[0].NFe();
}

// An item row of the note, held in memory before the updates start: `nreg` addresses the update,
// `qtde` sets the row's share of the XML item, `tpprod` picks its entry CSTs.
struct Linha {
    int nreg = 0;
    int qtde = 0;
    QString tpprod;
};

} // namespace

// Returns an empty text on success and a message for the user otherwise; `nota` is filled only on
// success.
QString ProcuraNotaDoXML(db::Connection& c, const QString& arquivo, NotaEncontradaXML& nota)
{
    QString erro;
    const nfe::TNFe* d = documento(arquivo, erro);
    if (!d)
        return erro;
    const QString chave = d->procNFe.chNFe.trimmed();
    if (chave.isEmpty())
        return u8("Nota fiscal não encontrada");
    // Only third-party notes qualify: NOSSANF must be null or false. If several rows carry the
    // key, the first one read is taken.
    db::Query q(&c);
    q.setSql(QStringLiteral("select NPED, NF, DTEMISSAO, VLCONTABIL, CLIFORN, TIPOCF from NFISCAL where XML=:x and"
                            " (NOSSANF is null or NOSSANF=:f)"));
    q.setParam(QStringLiteral("x"), chave);
    q.setParam(QStringLiteral("f"), false);
    q.open();
    if (q.isEmpty())
        return u8("Nota fiscal não encontrada");
    const QString tipocf = q.field(5).asString().trimmed();
    const QString tipo = tipocf == QLatin1String("CL") ? QStringLiteral("C")
        : tipocf == QLatin1String("FF")                ? QStringLiteral("F")
                                                       : QStringLiteral("X");
    const QString parte = q.field(4).asString().trimmed();
    // Stays empty when the party is not found; the note is still returned, described by the
    // party's code alone.
    QString nome;
    if (Bib::AbreCliforn(tipo, parte))
        nome = core::DM->CF[QStringLiteral("NOME")].asString().trimmed();
    nota.nped = q.field(0).asInteger();
    nota.descricao = QStringLiteral("NF: ") + QString::number(q.field(1).asInteger()) + QLatin1Char(' ')
        + q.field(2).asDate().toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ') + formatMoney(q.field(3).asFloat(), 2)
        + QStringLiteral(" - ") + parte + QLatin1Char(' ') + nome;
    return QString();
}

// Rewrites the item rows, then the CTR header and the NFISCAL row, all under the same `nped`.
// Nothing is kept unless the commit at the end is reached. `progresso` counts XML items, not rows,
// and is called while the transaction is open.
void AplicaXMLNaNota(db::Connection& c, const nfe::TNFe& d, int nped, const std::function<void(int, int)>& progresso)
{
    const QString tabela = TabelaItensNota(
        c.scalar(QStringLiteral("select TIPOCF from NFISCAL where NPED=?"), {nped}).toString());
    db::Transaction t(c);
    std::vector<Linha> linhas;
    {
        db::Query q(&c);
        q.setSql(QStringLiteral("select NREG, QTDE, TPPROD from ") + tabela + QStringLiteral(" where NPED=:n order by NREG"));
        q.setParam(QStringLiteral("n"), nped);
        q.open();
        for (q.first(); !q.eof(); q.next())
            linhas.push_back({q.field(0).asInteger(), q.field(1).asInteger(), q.field(2).asString().trimmed()});
    }
    const bool simples = d.Emit.CRT == nfe::crtSimplesNacional;
    const int itens = d.Det.Count();
    size_t atual = 0;
    std::map<QString, QVariantList> cstPorTipo;
    for (int i = 0; i < itens; ++i) {
        const auto& det = d.Det[i];
        // The quantity is cut to a whole number, 2.9 to 2. An item below 1 gives 0 and takes no
        // row, which also keeps the division by `q` below away from zero.
        const int q = int(std::trunc(det.Prod.qCom.toDouble()));
        const auto& icms = det.Imposto.ICMS;
        const auto& ipi = det.Imposto.IPI;
        int consumido = 0;
        while (q >= 1 && atual < linhas.size()) {
            const Linha& l = linhas[atual++];
            // The row's share of the XML item. With 10 units in the XML and rows of 6 and 4, an
            // ICMS of 18.00 is split into 10.80 and 7.20. Amounts and bases are shared out this
            // way; rates are copied whole.
            const double r = double(l.qtde) / q;
            const auto rateio = [r](const Currency& v) { return v.toDouble() * r; };
            // The entry CSTs of the row's product type, read once per type of the note.
            auto achado = cstPorTipo.find(l.tpprod);
            if (achado == cstPorTipo.end()) {
                db::Query tp(&c);
                tp.setSql(QStringLiteral("select CSTIPIE, CSTPISE, CSTCOFINSE from TIPO_PRODUTO where CODIGO=:c"));
                tp.setParam(QStringLiteral("c"), l.tpprod);
                tp.open();
                QVariantList lidos;
                // A product type without a record gives three nulls, which are cached too and
                // written to the row as its CSTs.
                for (int k = 0; k < 3; ++k)
                    lidos << (tp.isEmpty() ? QVariant() : tp.field(k).value());
                achado = cstPorTipo.emplace(l.tpprod, lidos).first;
            }
            const QVariantList& cst = achado->second;
            double baseICMS = 0, aliqICMS = 0, vICMS = 0, vST = 0, aliqST = 0, baseST = 0, mva = 0;
            QString codigo;
            // Fills the ST fields only when the item has an ST base; otherwise they keep what they
            // held before the call.
            const auto st = [&] {
                if (icms.vBCST.toDouble() <= 0)
                    return;
                vST = rateio(icms.vICMSST);
                aliqST = icms.pICMSST.toDouble();
                baseST = rateio(icms.vBCST);
                const double base = icms.vBC.toDouble() + ipi.vIPI.toDouble();
                // Without an MVA in the XML it is derived from the bases: with an ICMS base of
                // 100, IPI of 10 and an ST base of 154, (154 / 110 - 1) * 100 gives 40. A base of
                // about zero gives 0 instead of a division by zero.
                mva = icms.pMVAST.toDouble() > 0 ? icms.pMVAST.toDouble()
                    : std::abs(base) < 1e-9      ? 0
                                                 : (icms.vBCST.toDouble() / base - 1) * 100;
            };
            if (!simples) {
                codigo = nfe::CSTICMSParaTexto(icms.CST);
                baseICMS = rateio(icms.vBC);
                aliqICMS = icms.pICMS.toDouble();
                vICMS = rateio(icms.vICMS);
                st();
            } else {
                // An issuer under Simples Nacional has a CSOSN and a credit in place of the CST
                // and ICMS, so `baseICMS` stays 0. ST withheld earlier is taken first, and st()
                // replaces it when the item has an ST base of its own.
                codigo = nfe::CSOSNParaTexto(icms.CSOSN);
                aliqICMS = icms.pCredSN.toDouble();
                vICMS = rateio(icms.vCredICMSSN);
                if (icms.vBCSTRet.toDouble() > 0) {
                    vST = rateio(icms.vICMSSTRet);
                    baseST = rateio(icms.vBCSTRet);
                }
                st();
            }
            c.exec(QStringLiteral("update ") + tabela
                       + QStringLiteral(" set ORIG=?, CST=?, BASEICMS=?, ALIQICMS=?, VICMS=?, VST=?, ALIQICMSST=?,"
                                        " BASEICMSST=?, MVA=?, CSTIPI=?, BASEIPI=?, ALIQIPI=?, VIPI=?, CSTPIS=?, PIS=?,"
                                        " VPIS=?, CSTCOFINS=?, COFINS=?, VCOFINS=? where NREG=?"),
                   {nfe::OrigemMercadoriaParaTexto(icms.orig), codigo, baseICMS, aliqICMS, vICMS, vST, aliqST, baseST,
                    mva, cst[0], rateio(ipi.vBC), ipi.pIPI.toDouble(), rateio(ipi.vIPI), cst[1],
                    det.Imposto.PIS.pPIS.toDouble(), rateio(det.Imposto.PIS.vPIS), cst[2],
                    det.Imposto.COFINS.pCOFINS.toDouble(), rateio(det.Imposto.COFINS.vCOFINS), l.nreg});
            // A row of 6 against 10 leaves 4, so the same item goes on to the next row. Once the
            // quantity is covered, the next XML item starts at the row after, since `atual` never
            // goes back.
            consumido += l.qtde;
            if (q - consumido <= 0)
                break;
        }
        if (progresso)
            progresso(i + 1, itens);
    }
    // The totals come straight from the XML's own total block rather than from the rows, so CTR
    // and NFISCAL get the same figures whatever the shares above add up to.
    const auto& tot = d.Total.ICMSTot;
    const auto v = [](const Currency& x) { return QVariant(x.toDouble()); };
    c.exec(QStringLiteral("update CTR set BASEICMS=?, VLICMS=?, VLFRETE=?, BASEICMSST=?, VLICMSST=?, VLSEG=?, VLIPI=?,"
                          " VLACESS=?, VLPED=?, PIS=?, COFINS=? where NPED=?"),
           {v(tot.vBC), v(tot.vICMS), v(tot.vFrete), v(tot.vBCST), v(tot.vST), v(tot.vSeg), v(tot.vIPI), v(tot.vOutro),
            v(tot.vNF), v(tot.vPIS), v(tot.vCOFINS), nped});
    c.exec(QStringLiteral("update NFISCAL set BASEICMS=?, IMPICMS=?, VLFRETE=?, BASEICMSST=?, IMPICMSST=?, VLSEG=?,"
                          " IMPIPI=?, VLACESS=?, VLCONTABIL=?, PIS=?, COFINS=? where NPED=?"),
           {v(tot.vBC), v(tot.vICMS), v(tot.vFrete), v(tot.vBCST), v(tot.vST), v(tot.vSeg), v(tot.vIPI), v(tot.vOutro),
            v(tot.vNF), v(tot.vPIS), v(tot.vCOFINS), nped});
    t.commit();
}

// Throws with the message when the file cannot be used, before anything is written. `nped` is not
// compared with the file's key, so it has to be the one ProcuraNotaDoXML gave for this file.
// `progresso` must not load another file into FrmNFE, as the document is still being read from
// there.
void RecalculaNotaDoXML(db::Connection& c, const QString& arquivo, int nped, const std::function<void(int, int)>& progresso)
{
    QString erro;
    const nfe::TNFe* d = documento(arquivo, erro);
    if (!d)
        throw std::runtime_error(erro.toStdString());
    AplicaXMLNaNota(c, *d, nped, progresso);
}

} // namespace nvx::invoicing
