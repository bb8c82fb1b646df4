/*
 * Reads cliforn rows into PagadorBoleto, either one code at a time or many in blocks. Both ways
 * share one row mapper and one rule: a code registered on more than one row is treated as not
 * found, so that no payer is picked by chance.
 */
#include "receivables/pagadorboleto.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace nvx::receivables {

namespace {

// Takes the columns by name from the current row; a narrower select in either reader would still
// have to bring all of these.
PagadorBoleto pagadorDaLinha(const db::Query& q)
{
    PagadorBoleto p;
    const auto texto = [&](const char* campo) { return q[QLatin1String(campo)].asString(); };
    p.CODIGO = texto("CODIGO");
    p.NOME = texto("NOME");
    p.RAZSOCIAL = texto("RAZSOCIAL");
    p.FJ = texto("FJ");
    p.CGC = texto("CGC");
    p.ENDERECO = texto("ENDERECO");
    p.NUM = texto("NUM");
    p.COMPLEMENTO = texto("COMPLEMENTO");
    p.BAIRRO = texto("BAIRRO");
    p.CIDADE = texto("CIDADE");
    p.ESTADO = texto("ESTADO");
    p.CEP = texto("CEP");
    p.EMAIL = texto("EMAIL");
    p.EMAILBOL = texto("EMAILBOL");
    p.ENDC = texto("ENDC");
    p.CEPC = texto("CEPC");
    p.CIDC = texto("CIDC");
    p.UFC = texto("UFC");
    return p;
}

} // namespace

bool PagadorBoleto::le(db::Connection& conexao, const QString& tipo, const QString& codigo, PagadorBoleto* pagador)
{
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select * from cliforn where codigo=:c and tipo=:t"));
    q.setParam(QStringLiteral("c"), codigo);
    q.setParam(QStringLiteral("t"), tipo);
    q.open();
    if (q.eof())
        return false;
    const PagadorBoleto p = pagadorDaLinha(q);
    // A second row means the code is ambiguous. The first was copied before moving on, and the
    // caller's object is written only once the row proves unique, so a false answer leaves it
    // untouched.
    q.next();
    if (!q.eof())
        return false;
    *pagador = p;
    return true;
}

std::map<QString, PagadorBoleto> PagadorBoleto::leVarios(db::Connection& conexao, const QString& tipo,
                                                         const QStringList& codigos)
{
    std::map<QString, PagadorBoleto> lidos;
    std::map<QString, int> vezes;
    // Each code asked once: a code repeated in two blocks would be read twice and
    // taken for a duplicate registry row.
    QStringList unicos = codigos;
    unicos.removeDuplicates();
    // Bounds the parameters of one statement to 500 codes plus the kind: 1200 distinct codes take
    // three queries, of 500, 500 and 200.
    constexpr qsizetype bloco = 500;
    for (qsizetype inicio = 0; inicio < unicos.size(); inicio += bloco) {
        const QStringList parte = unicos.mid(inicio, bloco);
        QStringList marcas;
        db::Query q(&conexao);
        for (qsizetype i = 0; i < parte.size(); ++i)
            marcas << QStringLiteral(":c%1").arg(i);
        q.setSql(QStringLiteral("select * from cliforn where tipo=:t and codigo in (%1)").arg(marcas.join(QLatin1Char(','))));
        q.setParam(QStringLiteral("t"), tipo);
        for (qsizetype i = 0; i < parte.size(); ++i)
            q.setParam(QStringLiteral("c%1").arg(i), parte.at(i));
        for (q.open(); !q.eof(); q.next()) {
            PagadorBoleto p = pagadorDaLinha(q);
            // Counts the rows per code, since the map below keeps only the last one read and would
            // hide a duplicate. The key is the code as the row holds it.
            ++vezes[p.CODIGO];
            lidos[p.CODIGO] = std::move(p);
        }
    }
    for (const auto& [codigo, n] : vezes)
        if (n != 1)
            lidos.erase(codigo);
    return lidos;
}

} // namespace nvx::receivables
