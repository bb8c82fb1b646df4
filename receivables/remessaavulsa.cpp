/*
 * Opens the queries from which loose instalments are picked, and confirms their files together
 * with the matching database changes. The picked rows travel as ParcelaAvulsa; for write-offs,
 * MontaBaixaCobranca turns them into lines and keeps the ones written in `escritas`, which
 * GravaBaixaCobranca then takes. Both Grava functions open a transaction, compare the number of
 * rows updated with the number asked for, and reach the file only when they agree.
 */
#include "receivables/remessaavulsa.h"
#include "core/bib/bib_busca.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/arquivoremessa.h"
#include "receivables/atualizacaoblocos.h"
#include "receivables/parcelaalterada.h"
#include "receivables/remessas/remessacobranca.h"

#include <map>

namespace nvx::receivables {

namespace {

// Ends in "where ", so whoever uses it has to append at least one condition.
const QString kSelecaoAvulsos = QStringLiteral(
    "select m.nreg, m.nped, m.baixa, m.compl, m.dt_docto, c.nome, m.dtpgto, m.vlpgto, m.cliforn, m.ndocto"
    " from movfin m join cliforn c on c.codigo=m.cliforn and c.tipo='C' where ");

// Keeps the order of `parcelas`; GravaRemessaAvulsa relies on it, as its document numbers are
// listed in that same order.
std::vector<qint64> chaves(const std::vector<ParcelaAvulsa>& parcelas)
{
    std::vector<qint64> nregs;
    nregs.reserve(parcelas.size());
    for (const ParcelaAvulsa& p : parcelas)
        nregs.push_back(p.nreg);
    return nregs;
}

} // namespace

void AbreCandidatosAvulsos(db::Query& q, bool cobranca, int nped, const QString& nome)
{
    QString sql = kSelecaoAvulsos
                  + (cobranca ? QStringLiteral("m.cobranca=:sim")
                              : QStringLiteral("m.dtbaixa is null and (m.ndocto is null or trim(m.ndocto)='')"
                                               " and (m.cobranca is null or m.cobranca=:nao)"));
    // An order number above 0 wins over the name: 1234 with "Silva" searches order 1234 alone.
    sql += nped > 0 ? QStringLiteral(" and m.nped=:nped") : QStringLiteral(" and c.nome like :nome escape '\\'");
    q.close();
    q.setSql(sql + QStringLiteral(" order by m.nped, m.compl"));
    // The text holds either :sim or :nao, and the flag itself is the right value for both: true
    // for :sim, false for :nao.
    q.setParam(cobranca ? QStringLiteral("sim") : QStringLiteral("nao"), cobranca);
    if (nped > 0)
        q.setParam(QStringLiteral("nped"), nped);
    else
        q.setParam(QStringLiteral("nome"), Bib::LikeComecaCom(nome));
    q.open();
}

void AbreBaixadosCobranca(db::Query& q)
{
    q.close();
    // The inner select chooses orders, not instalments, so open instalments of those orders come
    // along too; MontaBaixaCobranca counts them apart.
    q.setSql(kSelecaoAvulsos
             + QStringLiteral("m.cobranca=:sim and m.nped in (select b.nped from movfin b where b.cobranca=:sim"
                              " and b.baixa in ('S','E') and (b.pgcobranca is null or b.pgcobranca=:nao))"
                              " order by m.nped, m.compl"));
    q.setParam(QStringLiteral("sim"), true);
    q.setParam(QStringLiteral("nao"), false);
    q.open();
}

void GravaRemessaAvulsa(db::Connection& c, ArquivoRemessa& arquivo, const QByteArray& conteudo,
                        const std::vector<ParcelaAvulsa>& parcelas, const QString& banco, const QString& conta)
{
    std::vector<QString> ndoctos;
    ndoctos.reserve(parcelas.size());
    for (const ParcelaAvulsa& p : parcelas)
        ndoctos.push_back(p.ndocto);
    db::Transaction t(c);
    // Each instalment gets its own document number, still as it was listed.
    if (AtualizaMovfin(c, QStringLiteral("banco=?, conta=?"), {banco, conta}, chaves(parcelas),
                       QStringLiteral("dtbaixa is null and (ndocto is null or trim(ndocto)='') and (cobranca is null or cobranca=?)"),
                       {false}, QStringLiteral("ndocto"), ndoctos)
        != qint64(parcelas.size()))
        throw ParcelaAlterada();
    // Reached only after every instalment matched, so a stale pick throws before the file is
    // written.
    arquivo.grava(conteudo);
    arquivo.publicaECommita(t);
}

BaixaCobranca MontaBaixaCobranca(const std::vector<ParcelaAvulsa>& parcelas, const QString& cgcEmpresa,
                                 const QString& razaoEmpresa, const QDate& hoje)
{
    BaixaCobranca b;
    b.linhas << CabecalhoCobranca(cgcEmpresa, razaoEmpresa, hoje);
    for (const ParcelaAvulsa& p : parcelas) {
        // An open instalment is still owed: it stays in collection, out of the file.
        if (p.baixa == QLatin1String("N")) {
            ++b.emAberto;
            continue;
        }
        // The next number is the lines so far plus one, so skipped instalments leave no gap: paid,
        // open, paid gives records 2 and 3 after the header, then trailer 4 with a count of 2.
        // Whatever is neither "N" nor "S" goes as "03".
        b.linhas << ParcelaCobranca(int(b.linhas.size()) + 1, p.nped, p.compl_, p.dtpgto, p.valor,
                                    p.baixa == QLatin1String("S") ? "04" : "03");
        b.escritas.push_back(p);
    }
    b.linhas << TrailerCobranca(int(b.linhas.size()) + 1, 0, int(b.escritas.size()));
    ConfereRegistrosCobranca(b.linhas);
    return b;
}

void GravaBaixaCobranca(db::Connection& c, ArquivoRemessa& arquivo, const QByteArray& conteudo,
                        const std::vector<ParcelaAvulsa>& escritas, bool baixar)
{
    db::Transaction t(c);
    // Without `baixar` the file is still written and published through the same transaction, but
    // movfin stays untouched.
    if (baixar) {
        // Each instalment leaves collection only while it is still as it was written
        // into the file: the paid ones and the cancelled ones, one block each.
        std::map<QString, std::vector<ParcelaAvulsa>> porBaixa;
        // The BAIXA is one bound value per update, hence the grouping: picks S, E, S become one
        // update for E with one key and one for S with two.
        for (const ParcelaAvulsa& p : escritas)
            porBaixa[p.baixa].push_back(p);
        for (const auto& [baixa, parcelas] : porBaixa)
            if (AtualizaMovfin(c, QStringLiteral("cobranca=?"), {false}, chaves(parcelas),
                               QStringLiteral("cobranca=? and baixa=?"), {true, baixa})
                != qint64(parcelas.size()))
                throw ParcelaAlterada();
    }
    arquivo.grava(conteudo);
    arquivo.publicaECommita(t);
}

} // namespace nvx::receivables
