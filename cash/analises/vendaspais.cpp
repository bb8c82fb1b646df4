/*
 * Sums the period's items per product, then lists those products with the country, texts and stock
 * found for them. The report makes two main reads: the first fills a table of sums by product
 * code, the second sends those codes back as a list and matches each row to its sums.
 * ComandoVendasPorPais builds the lines as one statement instead, with the sums joined in, through
 * the shared SqlProdutosPais. The period's other amounts are read last, and only when no country
 * was chosen.
 */
#include "cash/analises/vendaspais.h"

#include "cash/filtrovendas/somasitens.h"
#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <QRegularExpression>

namespace nvx::cash {

bool CriterioPais::le(const QString& texto, CriterioPais& c)
{
    const QString t = texto.trimmed();
    // Reset before the text is checked, so a refused text leaves c at every country and not at its
    // earlier value.
    c = CriterioPais();
    if (t.isEmpty())
        return true;
    // Nine digits at most keep toInt within an int: 999999999 fits, while ten digits could
    // overflow.
    static const QRegularExpression digitos(QStringLiteral("^\\d{1,9}$"));
    if (!digitos.match(t).hasMatch())
        return false;
    c.codigo = t.toInt();
    // A run of zeros also means the home country: "0" and "000" both convert to 0.
    c.tipo = c.codigo == 0 ? Nacional : Codigo;
    return true;
}

namespace {

// The country, its name, the publisher's short name, the product's texts and the
// branch's stock per product of `fonte` (whose product code is `chave`), with
// `somas` after them, of the products whose publisher is a supplier row of the
// country asked; by country (no country first), short name and title. The country's
// value goes into `w`.
QString SqlProdutosPais(const QString& fonte, const QString& chave, const QString& somas, const CriterioPais& pais,
                        FragmentoSql& w)
{
    QString condicaoPais;
    if (pais.tipo == CriterioPais::Nacional) {
        condicaoPais = QStringLiteral(" AND (FF.PAIS = 0 OR FF.PAIS IS NULL)");
    } else if (pais.tipo == CriterioPais::Codigo) {
        condicaoPais = QStringLiteral(" AND FF.PAIS = :VP_PAIS");
        w.valores.append({QStringLiteral("VP_PAIS"), pais.codigo});
    }
    return QStringLiteral("SELECT ") + chave +
           QStringLiteral(", FF.PAIS, PA.NOME, FF.SHORTN, LV.ISBN1, LV.TITLE, LV.AUTHOR, LV.EDITION, ES.DISP") + somas +
           QStringLiteral(" FROM ") + fonte + QStringLiteral(" INNER JOIN LIVROS LV ON LV.NBOOK = ") + chave +
           QStringLiteral(" INNER JOIN CLIFORN FF ON FF.CODIGO = LV.PUBLISHER AND FF.TIPO = 'F'") + condicaoPais +
           QStringLiteral(" LEFT JOIN PAISES PA ON PA.CODIGO = FF.PAIS"
                          " LEFT JOIN ESTOQUE ES ON ES.NBOOK = LV.NBOOK AND ES.FILIAL = :FV_FILIAL"
                          " ORDER BY CASE WHEN FF.PAIS IS NULL THEN 0 ELSE 1 END, FF.PAIS, COALESCE(FF.SHORTN, ''),"
                          " COALESCE(LV.TITLE, ''), LV.NBOOK");
}

} // namespace

FragmentoSql ComandoVendasPorPais(const CriteriosVendas& criterios, const CriterioPais& pais)
{
    FragmentoSql w = FiltroVendas(TipoFiltroVendas::VdPais, criterios).operacoes();
    // SqlSomasPorProduto needs w.sql while it is still the filter's condition. SqlProdutosPais
    // adds to the values only, and the new text replaces the condition last.
    w.sql = SqlProdutosPais(QStringLiteral("(") + SqlSomasPorProduto(w) + QStringLiteral(") P"), QStringLiteral("P.NBOOK"),
                            QStringLiteral(", P.QTDE, P.VDLISTA, P.VENDAS"), pais, w);
    return w;
}

VendasPais vendasPorPais(db::Connection& conn, const CriteriosVendas& criterios, const CriterioPais& pais)
{
    VendasPais r;
    LeituraVendas leitura(conn);
    const FragmentoSql operacoes = FiltroVendas(TipoFiltroVendas::VdPais, criterios).operacoes();
    // The period's items summed per product, then each product's country and texts.
    const SomasPorChave somas = SomaItensPorChave(conn, operacoes, QStringLiteral("MOV.NBOOK"));
    if (somas.tamanho() == 0)
        return r;
    // The copy keeps the filter's values because the stock join still uses :FV_FILIAL, though the
    // period's condition is gone from the text.
    FragmentoSql w = operacoes;
    w.valores.append({QStringLiteral("CHAVES"), ValorChaves(somas.chaves())});
    w.sql = SqlProdutosPais(FonteChaves(conn.dialect()), QStringLiteral("J.CHAVE"), QString(), pais, w);
    db::readForward(conn, w.sql, w.valoresPara(w.sql), [&](const db::ForwardRow& p) {
        const int i = somas.indice(p.text(0));
        if (i < 0)
            return;
        LinhaVendaPais l;
        // A null country and a code 0 both meet the home criterion but stay apart here: null
        // leaves pais unset and reads BRASIL, while 0 keeps its number and its name from PAISES.
        if (!p.isNull(1)) {
            l.pais = int(p.integer(1));
            l.nomePais = p.text(2).trimmed();
        } else {
            l.nomePais = QStringLiteral("BRASIL");
        }
        l.shortn = p.text(3).trimmed();
        l.nbook = p.text(0).trimmed();
        l.isbn = p.text(4).trimmed();
        l.titulo = p.text(5).trimmed();
        l.autor = p.text(6).trimmed();
        l.edicao = p.text(7).trimmed();
        l.disp = int(p.integer(8));
        l.qtde = int(somas.soma(i).qtde);
        l.vdLista = somas.soma(i).lista;
        l.vendas = somas.soma(i).vendas;
        r.linhas.push_back(std::move(l));
    });
    // These amounts are summed with no country condition, so they would not match the lines of a
    // single country.
    if (!r.linhas.empty() && pais.tipo == CriterioPais::Todos) {
        const FragmentoSql w2 = FiltroVendas(TipoFiltroVendas::VdPais, criterios).operacoes();
        const QString so = SqlOutrosValores(w2);
        r.outros = Currency::fromDouble(conn.scalar(so, w2.valoresPara(so)).toDouble());
    }
    return r;
}

} // namespace nvx::cash
