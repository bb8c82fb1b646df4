/*
 * Writes the invoice row of an operation, stamps the document number on the rows that belong to it
 * and stores the tax authority's answer. GravaNumeroNF wraps GravaNumeroNFNaOperacao, which calls
 * GravaNFiscal inside its own transaction, so a failing step undoes the earlier ones. The header
 * values come from the shared buffer DM->AuxCtr and the operation from core::contexto(), so both
 * must be loaded before a number is saved. GravaRetornoNFe stands apart: it works from the order
 * number it is given and changes an invoice row that already exists.
 */
#include "sales/pedido/notafiscal.h"
#include "core/bib/bib_numeronf.h"
#include "core/bib/bib_textos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include "sales/pedido/cfoppedido.h"

#include <QRegularExpression>
#include <vector>

namespace nvx::sales {

namespace {

using core::DM;

// Takes the value from the current row of DM->AuxCtr, so what is saved is the order buffer as it
// stands, not a fresh read of the table.
QVariant campoCabecalho(const char* c)
{
    return DM->AuxCtr[QString::fromLatin1(c)].value();
}

// The column name goes into the SQL text because a column cannot be a bound parameter, so callers
// pass a literal from the code. The branch is bound, and it is the logged-in one.
QVariant empresa(db::Connection& c, const char* coluna)
{
    return c.scalar(QStringLiteral("select %1 from empresa where filial=?").arg(QString::fromLatin1(coluna)),
                    {core::principal().vFilial});
}

// The file name as the invoice row keeps it: the path below the document's month
// folder (the last folder of six digits, "yyyymm", on its way), whatever form the
// company's NF-e folder was written in (separators "\", relative, a final "/"); the
// file name alone when no month folder is named. At most 60 characters.
QString arquivoNaPasta(const QString& arquivo)
{
    static const QRegularExpression mes(QStringLiteral("^\\d{6}$"));
    const QStringList partes = QString(arquivo).replace(QLatin1Char('\\'), QLatin1Char('/')).split(
        QLatin1Char('/'), Qt::SkipEmptyParts);
    if (partes.isEmpty())
        return QString();
    qsizetype inicio = partes.size() - 1;
    // The walk starts at the folder just before the file name and goes up, so a file name of six
    // digits is not taken for a month and the innermost month folder wins.
    // "C:\nfe\202401\aut\x.xml" splits into five parts, matches at index 2 and gives "aut/x.xml".
    for (qsizetype i = partes.size() - 2; i >= 0; --i)
        if (mes.match(partes[i]).hasMatch()) {
            inicio = i + 1;
            break;
        }
    return partes.mid(inicio).join(QLatin1Char('/')).left(60);
}

// The party is looked up by code and type together. With no matching row the scalar turns into an
// empty string, and the caller's description then holds just the label and number.
QString nomeDoPartido(db::Connection& c)
{
    const QString tipo = DM->AuxCtr[QStringLiteral("TIPO")].asString().trimmed();
    return c.scalar(QStringLiteral("select nome from cliforn where codigo=? and tipo=?"),
                    {DM->AuxCtr[QStringLiteral("CLIFORN")].asString().trimmed(), tipo})
        .toString()
        .trimmed();
}

} // namespace

QString DescricaoComDocumento(const QString& descricao, const QString& documento, const QString& nf)
{
    const QString rotulo = documento.toUpper();
    QString base = descricao;
    // The group repeats, so several suffixes of the same label at the end go at once: "Pgto NFE 12
    // NFE 12" becomes "Pgto". The label is escaped so that a dot or bracket in it is matched
    // literally.
    base.remove(QRegularExpression(QStringLiteral("(\\s+%1\\s+\\d+)+\\s*$").arg(QRegularExpression::escape(rotulo))));
    const QString sufixo = QLatin1Char(' ') + rotulo + QLatin1Char(' ') + nf;
    // The base text is cut, not the suffix, so the number stays readable. " NFE 123" has 8
    // characters and leaves 62 for the base; a suffix of 70 or more leaves none, and max keeps
    // left() from getting a negative length, which would return the whole text.
    return base.left(std::max<qsizetype>(0, 70 - sufixo.size())) + sufixo.left(70);
}

void GravaNFiscal(const QString& op, QString cfop, QString natOp, const QString& arquivoXML, const QString& xml,
                  const QString& uf, const QString& pessoaFJ, const QString& obs1, const QString& obs2,
                  const QDateTime& dtEmissao, bool nossaNF, int status)
{
    db::Connection& c = DM->connection();
    const core::ContextoOperacao& ctx = core::contexto();
    const core::Principal& p = core::principal();
    // An empty code replaces both values: the nature passed in is dropped together with it. This
    // moves the AuxPed cursor to its first row.
    if (cfop.isEmpty()) {
        DM->AuxPed.first();
        cfop = DM->AuxPed[QStringLiteral("CFOP")].asString().trimmed();
        natOp = NaturezaZFM(op, pessoaFJ);
    }
    // The XML column has two uses: normally it takes the text passed in `xml`, which
    // GravaNumeroNFNaOperacao fills with the document key, but for our own "CE" document it takes
    // the file's path below the month folder.
    QString textoXml = xml;
    QVariant statusNF;
    if (nossaNF && DM->AuxCtr[QStringLiteral("TPNF")].asString().trimmed() == QLatin1String("CE")) {
        textoXml = arquivoNaPasta(arquivoXML);
        statusNF = empresa(c, "contingencia");
    }
    // A status given wins over the company's: a coupon handed to the coupon program
    // waits at 5.
    if (status > 0)
        statusNF = status;
    db::Transaction t(c);
    // Inserting first and ignoring the conflict means the update below finds a row whether this is
    // the first save or a repeat. It also makes a second call for the same order wait on that row
    // until this transaction ends.
    c.exec(QStringLiteral("insert into nfiscal (nped) values (?) on conflict (nped) do nothing"), {ctx.vNPED});
    QStringList colunas{QStringLiteral("es"),       QStringLiteral("dtemissao"), QStringLiteral("dhemissao"),
                        QStringLiteral("dtcad"),    QStringLiteral("caixa"),     QStringLiteral("serie"),
                        QStringLiteral("nf"),       QStringLiteral("tpnf"),      QStringLiteral("codfiscal"),
                        QStringLiteral("natop"),    QStringLiteral("tipocf"),    QStringLiteral("cliforn"),
                        QStringLiteral("uf"),       QStringLiteral("vlcontabil"), QStringLiteral("totprod"),
                        QStringLiteral("desconto"), QStringLiteral("baseicms"),  QStringLiteral("impicms"),
                        QStringLiteral("baseicmsst"), QStringLiteral("impicmsst"), QStringLiteral("impipi"),
                        QStringLiteral("pis"),      QStringLiteral("cofins"),    QStringLiteral("vlfrete"),
                        QStringLiteral("vlseg"),    QStringLiteral("vlacess"),   QStringLiteral("transp"),
                        QStringLiteral("fretecta"), QStringLiteral("obsnf"),     QStringLiteral("filial"),
                        QStringLiteral("nossanf"),  QStringLiteral("xml")};
    // Values are bound by position, so this list must keep the same order and length as `colunas`;
    // a column added to one needs its value at the same place in the other. Texts are cut here to
    // the lengths the row keeps.
    QVariantList v{ctx.vES,
                   dtEmissao.date(),
                   dtEmissao,
                   core::agoraServidor().date(),
                   p.vNCaixa,
                   campoCabecalho("SERIE"),
                   campoCabecalho("NF"),
                   campoCabecalho("TPNF"),
                   cfop.left(4),
                   natOp.left(50),
                   ctx.vTipoCF,
                   campoCabecalho("CLIFORN"),
                   uf.left(2),
                   campoCabecalho("TOTALNF"),
                   campoCabecalho("TOTALPROD"),
                   campoCabecalho("TOTALDESC"),
                   campoCabecalho("BASEICMS"),
                   campoCabecalho("VLICMS"),
                   campoCabecalho("BASEICMSST"),
                   campoCabecalho("VLICMSST"),
                   campoCabecalho("VLIPI"),
                   campoCabecalho("VPIS"),
                   campoCabecalho("VCOFINS"),
                   campoCabecalho("VLFRETE"),
                   campoCabecalho("VLSEG"),
                   campoCabecalho("VLACESS"),
                   campoCabecalho("TRANSP"),
                   campoCabecalho("FRETECTA"),
                   campoCabecalho("OBSNF"),
                   p.vFilial,
                   nossaNF,
                   textoXml.left(60)};
    // An empty note leaves its column out of the update, so on a repeated save the note already
    // stored stays as it was.
    if (!obs1.isEmpty()) {
        colunas << QStringLiteral("obs1");
        v << obs1.left(60);
    }
    if (!obs2.isEmpty()) {
        colunas << QStringLiteral("obs2");
        v << obs2.left(60);
    }
    // With no status to store the column is left out too, and the row keeps the one it has.
    if (statusNF.isValid() && !statusNF.isNull()) {
        colunas << QStringLiteral("statusnf");
        v << statusNF;
    }
    v << ctx.vNPED;
    // The join puts "=?, " between the names and the pattern closes the last one: "es" and "nf"
    // give "set es=?, nf=? where nped=?". The order number was therefore appended last to the
    // values.
    c.exec(QStringLiteral("update nfiscal set %1=? where nped=?").arg(colunas.join(QStringLiteral("=?, "))), v);
    t.commit();
}

void GravaNumeroNFNaOperacao(const QString& op, const QString& tpnf, const QString& nf, const QString& serie,
                             const QString& cfop, const QString& natOp, const QString& arquivoXML,
                             const QString& chaveNFe, const QString& uf, const QString& pessoaFJ,
                             const QString& documento, const QString& obs1, const QString& obs2,
                             const QDateTime& dtEmissao, int status, QString& etapa, DescricaoPagamentoNF credito)
{
    db::Connection& c = DM->connection();
    const int nped = core::contexto().vNPED;
    const QVariant numero = nf.trimmed().toInt();
    const Bib::PostoNF posto = Bib::PostoAtual();
    db::Transaction t(c);
    // The step name is set before the work it describes, so when something raises the caller still
    // holds the name of the step that failed.
    etapa = QStringLiteral("Tabela de Nota Fiscal");
    // The row's number, series and type are read from DM->AuxCtr, not from this method's
    // parameters, so the buffer must already carry the same ones that are stamped on the other
    // tables below.
    GravaNFiscal(op, cfop, natOp, arquivoXML, chaveNFe, uf, pessoaFJ, obs1, obs2, dtEmissao, true, status);
    etapa = QStringLiteral("Tabela de Controle de Pedidos");
    c.exec(QStringLiteral("update ctr set nf=?, serie=?, tpnf=? where nped=?"), {numero, serie, tpnf, nped});
    etapa = QStringLiteral("Tabela de Caixa - Débito");
    c.exec(QStringLiteral("update caixa set nf=?, serie=?, tpnf=? where nped=? and dc='D'"),
           {numero, serie, tpnf, nped});
    etapa = QStringLiteral("Tabela de Caixa - Crédito");
    {
        // Credit rows each need their own description, so they are read to the end first and
        // updated afterwards by NREG; no row is changed while the query is still being walked.
        std::vector<std::pair<QVariant, QString>> linhas;
        db::Query q(&c);
        q.setSql(QStringLiteral("select c.nreg, c.descricao, f.nome from caixa c left join fpg f on f.codigo=c.fpg"
                                " where c.nped=:nped and c.dc='C' order by c.nreg"));
        q.setParam(QStringLiteral("nped"), nped);
        q.open();
        for (; !q.eof(); q.next()) {
            const QString descricao =
                credito == DescricaoPagamentoNF::PagamentoDaForma
                    ? QString(QStringLiteral("Pgto ") + q[QStringLiteral("NOME")].asString().trimmed() + QLatin1Char(' ')
                              + documento.toUpper() + QLatin1Char(' ') + nf.trimmed())
                          .left(70)
                    : DescricaoComDocumento(q[QStringLiteral("DESCRICAO")].asString(), documento, nf.trimmed());
            linhas.emplace_back(q[QStringLiteral("NREG")].value(), descricao);
        }
        for (const auto& [nreg, descricao] : linhas)
            c.exec(QStringLiteral("update caixa set nf=?, serie=?, tpnf=?, descricao=? where nreg=?"),
                   {numero, serie, tpnf, descricao, nreg});
    }
    etapa = QStringLiteral("Tabela de Movimentação Financeira");
    const QString descricao = QString(documento.toUpper() + QLatin1Char(' ') + nf.trimmed() + QLatin1Char(' ')
                                      + Bib::RetiraAcentos(nomeDoPartido(c)))
                                  .left(60);
    c.exec(QStringLiteral("update movfin set nf=?, serie=?, tpnf=?, descricao=? where nped=?"),
           {numero, serie, tpnf, descricao, nped});
    // The update above has just rewritten the description, so this text is not added twice on a
    // repeat. The cut at 70 may shorten it: a description of 60 characters ends in " - PARCELA".
    if (c.scalar(QStringLiteral("select parc_unica from base")).toBool())
        c.exec(QStringLiteral("update movfin set descricao=substr(descricao || ' - PARCELA UNICA', 1, 70)"
                              " where nped=? and nominal='UNICA'"),
               {nped});
    // Released last, so that a failure before it can still give the number back.
    etapa = QStringLiteral("Tabela de Controle de Nota Fiscal");
    Bib::LiberaImpressao(posto, tpnf, serie);
    t.commit();
    // Cleared after the commit, so a commit that fails still reports the last step.
    etapa.clear();
}

bool GravaNumeroNF(const QString& op, const QString& tpnf, const QString& nf, const QString& serie,
                   const QString& cfop, const QString& natOp, const QString& arquivoXML, const QString& chaveNFe,
                   const QString& uf, const QString& pessoaFJ, const QString& documento, const QString& obs1,
                   const QString& obs2, bool mostrar, const QDateTime& dtEmissao, int status, QString& etapa)
{
    const int nped = core::contexto().vNPED;
    try {
        GravaNumeroNFNaOperacao(op, tpnf, nf, serie, cfop, natOp, arquivoXML, chaveNFe, uf, pessoaFJ, documento, obs1,
                                obs2, dtEmissao, status, etapa);
        return true;
    } catch (const std::exception&) {
        // By now the exception has left the inner call and its transaction has ended without a
        // commit, so giving the number back is not undone by that rollback.
        Bib::DevolveNumero(Bib::PostoAtual(), tpnf, serie);
        if (mostrar)
            ui::ui().message(QStringLiteral("Inclusão da Nota Fiscal"),
                             QStringLiteral("Ocorreu um erro ao gravar: ") + etapa + QStringLiteral("\n Pedido: ")
                                 + QString::number(nped) + QStringLiteral("  Nota Fiscal: ") + nf
                                 + QStringLiteral("\n Entre em contato com a Norvane e informe este erro"),
                             ui::Icon::Warning);
        return false;
    }
}

void GravaRetornoNFe(const QString& nped, const QString& arquivoXML, const QString& msgRetorno,
                     const QString& situacao)
{
    db::Connection& c = DM->connection();
    db::Transaction t(c);
    const QVariant tpnf = c.scalar(QStringLiteral("select tpnf from nfiscal where nped=?"), {nped.toInt()});
    // Leaves before any write, so an order without an invoice row stays unchanged.
    if (!tpnf.isValid())
        return;
    const QDateTime ag = core::agoraServidor();
    c.exec(QStringLiteral("update nfiscal set xml=?, dtemissao=?, dtcad=?, dhemissao=? where nped=?"),
           {arquivoNaPasta(arquivoXML), ag.date(), ag.date(), ag, nped.toInt()});
    const QString tipo = tpnf.toString().trimmed();
    const int contNFCe = empresa(c, "cont_nfce").toInt();
    // An "NC" document with CONT_NFCE at 2 gets status 2 whatever the verdict says, and its
    // RETORNO_SEFAZ is not touched. This test must stay ahead of the "Autorizada" one, which would
    // otherwise store the message too.
    if (tipo == QLatin1String("NC") && contNFCe == 2) {
        c.exec(QStringLiteral("update nfiscal set statusnf=2 where nped=?"), {nped.toInt()});
    } else if (situacao == QLatin1String("Autorizada")) {
        // The status of an authorised document is the company's own setting: CONTINGENCIA for
        // "NE", CONT_NFCE for other types.
        const int st = tipo == QLatin1String("NE") ? empresa(c, "contingencia").toInt() : contNFCe;
        c.exec(QStringLiteral("update nfiscal set statusnf=?, retorno_sefaz=? where nped=?"),
               {st, msgRetorno.left(255), nped.toInt()});
    } else {
        // Any other verdict ends at status 9. The verdict goes in front of the message, so the cut
        // at 255 shortens the message first.
        c.exec(QStringLiteral("update nfiscal set statusnf=9, retorno_sefaz=? where nped=?"),
               {QString(situacao + QStringLiteral("\n\n") + msgRetorno).left(255), nped.toInt()});
    }
    t.commit();
}

} // namespace nvx::sales
