/*
 * Exports the branch's books to the marketplace's sheet and registers in CAD_EV the copies that
 * have no row yet. The caller first runs filtra, which keeps the criteria and the selected
 * products in the object, and then grava, which works on that selection and empties it on success.
 * grava loads the active copies in one pass, reserves the registry numbers it needs, and then
 * writes registered and new copies row by row. Registry changes and sheet belong together: the
 * transaction is committed only after the sheet was written.
 */
#include "exchange/marketplace/exportacaoev.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/sheet/escritorxlsx.h"
#include "platform/sheet/gravaplanilha.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace nvx::exchange::marketplace {

namespace {

using Estilo = sheet::EscritorXlsx::Estilo;

// A copy as the sheet shows it: its registry row.
struct CopiaEV {
    qint64 codEV = 0;
    QVariant autor;
    QString idEstante, isbn, titulo, editora, ano, estante, conservacao, sinopse, statcd, edicao, idioma, volume, binding,
        local;
    QVariant peso;
};

// Both "U" and "S" count as used, as in the SQL filter of filtra; another status goes out as new.
bool usadoEV(const QString& statcd)
{
    return statcd == QLatin1String("U") || statcd == QLatin1String("S");
}

// An unknown binding gives an empty text, and the cell is then left blank.
QString acabamento(const QString& binding)
{
    if (binding == QLatin1String("C"))
        return QStringLiteral("Capa Dura");
    if (binding == QLatin1String("S"))
        return QStringLiteral("Espiral");
    if (binding == QLatin1String("P"))
        return QStringLiteral("Brochura");
    return {};
}

// The product as the new registry rows take it, with the reasons it is refused.
struct ProdutoEV {
    QString nbook, isbn1, autor, titulo, editora, ano, estante, conservacao, statcd, edicao, volume, binding;
    QVariant preco, peso;
    // An empty answer means the product is accepted. Reasons add up, each with a trailing blank:
    // without author and publisher it gives "Sem Autor Sem Editora ".
    QString recusa() const
    {
        QString r;
        if (estante.isEmpty())
            r += QStringLiteral("Sem Estante ");
        if (autor.isEmpty())
            r += QStringLiteral("Sem Autor ");
        if (editora.isEmpty())
            r += QStringLiteral("Sem Editora ");
        return r;
    }
};

// The publisher's and speciality's names, looked up once per code in a run.
struct NomesEV {
    QHash<QString, QString> editoras, estantes;
};

// A product that is not found comes back with an empty nbook, which grava tests. The texts are cut
// here, so the registry row and the sheet get the same values.
ProdutoEV leProduto(db::Connection& c, const QString& nbook, NomesEV& nomes)
{
    ProdutoEV p;
    QSqlQuery& q = c.select(QStringLiteral("select nbook, isbn1, autor, author, title, publisher, ano, subj1, sellpr, list, "
                                           "conservacao, peso, statcd, edition, volume, binding from livros where nbook = ?"),
                            {nbook});
    if (!q.next()) {
        q.finish();
        return p;
    }
    const auto s = [&q](int i) { return q.value(i).toString().trimmed(); };
    p.nbook = s(0);
    p.isbn1 = s(1);
    // The AUTHOR column stands in only when AUTOR is blank.
    p.autor = Bib::CapitalizaPalavras(s(2).isEmpty() ? s(3) : s(2)).left(100);
    p.titulo = Bib::CapitalizaPalavras(s(4)).left(100);
    const QString publisher = s(5);
    p.ano = s(6);
    const QString subj1 = s(7);
    // SELLPR goes first and LIST is used only when SELLPR is null; a price of 0 is a value and
    // stays.
    p.preco = q.value(8).isNull() ? q.value(9) : q.value(8);
    p.conservacao = q.value(10).toString();
    // Null stays null, so that an unknown weight is not taken for 0; 349.6 becomes 350.
    p.peso = q.value(11).isNull() ? QVariant() : QVariant(std::round(q.value(11).toDouble()));
    p.statcd = s(12);
    p.edicao = s(13);
    p.volume = s(14);
    p.binding = s(15);
    q.finish();
    auto editora = nomes.editoras.find(publisher);
    // insert returns the position of the new entry, so the iterator is usable after a hit and
    // after a miss. An empty name is kept too and is not looked up again in the run.
    if (editora == nomes.editoras.end())
        editora = nomes.editoras.insert(publisher, Bib::CapitalizaPalavras(Bib::NomeEditoraEV(publisher)).left(60));
    p.editora = *editora;
    auto estante = nomes.estantes.find(subj1);
    if (estante == nomes.estantes.end())
        estante = nomes.estantes.insert(subj1, Bib::EstanteEspec(subj1).left(50));
    p.estante = *estante;
    return p;
}

// The active copies of the registry by product, in number order, with the product's
// current price: read in one pass for the whole run.
struct CopiasEV {
    QHash<QString, std::vector<CopiaEV>> porProduto;
    QHash<QString, QVariant> sellpr;
};

// Fills porProduto only; grava adds the prices to sellpr itself. The order by COD_EV matters,
// because grava takes copies by position and so the lowest numbers first.
CopiasEV copiasAtivas(db::Connection& c)
{
    CopiasEV r;
    QSqlQuery& q = c.select(QStringLiteral("select c.cod_ev, c.autor, c.id_estante, c.isbn, c.titulo, c.editora, c.ano, "
                                           "c.estante, c.conservacao, c.sinopse, c.statcd, c.edicao, c.idioma, c.volume, "
                                           "c.binding, c.local, c.peso, c.nbook from cad_ev c where c.ativo = ? "
                                           "order by c.nbook, c.cod_ev"),
                            {true});
    while (q.next()) {
        const auto s = [&q](int i) { return q.value(i).toString().trimmed(); };
        CopiaEV k;
        k.codEV = q.value(0).toLongLong();
        // A null author stays null instead of becoming an empty text.
        k.autor = q.value(1).isNull() ? QVariant() : QVariant(s(1));
        k.idEstante = s(2);
        k.isbn = s(3);
        k.titulo = s(4);
        k.editora = s(5);
        k.ano = s(6);
        k.estante = s(7);
        k.conservacao = q.value(8).toString();
        k.sinopse = q.value(9).toString();
        k.statcd = s(10);
        k.edicao = s(11);
        k.idioma = s(12);
        k.volume = s(13);
        k.binding = s(14);
        k.local = s(15);
        k.peso = q.value(16);
        r.porProduto[s(17)].push_back(k);
    }
    q.finish();
    return r;
}

// An estMax of 0 or less means no limit. With 12 available, a limit of 5 gives 5 and a limit of 0
// gives 12.
int quantidadeDe(const ProdutoExpEV& p, int estMax)
{
    return estMax > 0 && p.disp > estMax ? estMax : p.disp;
}

} // namespace

const QStringList& ExportacaoEV::Cabecalho()
{
    // The positions are fixed by the code in grava: its cell list fills columns 0 to 17 in this
    // order, and 27 (ID) and 29 (Localização) are written by index. Moving a title means moving
    // its value and the column formats.
    static const QStringList c{
        QStringLiteral("ID Estante"),
        QStringLiteral("ERRO"),
        QStringLiteral("ISBN/ISSN"),
        QStringLiteral("Autor*"),
        QStringLiteral("Título*"),
        QStringLiteral("Editora*"),
        QStringLiteral("Ano*"),
        QStringLiteral("Estante*"),
        QStringLiteral("Preço*"),
        QStringLiteral("Conservação: Descrição*"),
        QStringLiteral("Peso (g)"),
        QStringLiteral("Tipo de publicação: Revista/Livro"),
        QStringLiteral("Tipo: Novo/Usado"),
        QStringLiteral("Edição Número"),
        QStringLiteral("Número"),
        QStringLiteral("Idioma"),
        QStringLiteral("Volume"),
        QStringLiteral("Acabamento"),
        QStringLiteral("Desconto (%)"),
        QStringLiteral("Conservação de usados: Sem marcas de uso / Aparência de novo"),
        QStringLiteral("Conservação de usados: Amarelo"),
        QStringLiteral("Conservação de usados: Manchas/Bolor"),
        QStringLiteral("Conservação de usados: Grifos/Anotações"),
        QStringLiteral("Conservação de usados: Amassados/Orelha"),
        QStringLiteral("Conservação de usados: Rasgos"),
        QStringLiteral("Outros diferenciais: Dedicatória"),
        QStringLiteral("Outros diferenciais: Autógrafo"),
        QStringLiteral("ID"),
        QStringLiteral("Assunto"),
        QStringLiteral("Localização")};
    return c;
}

// The text is cut before the reference is added, so a long description never costs the copy its
// number. Copy 1234 ends in " Ref 001234"; a number of more than six digits is written whole.
QString ExportacaoEV::Descricao(const QString& base, qint64 codEV)
{
    return base.trimmed().left(830) + QStringLiteral(" Ref ") + QStringLiteral("%1").arg(codEV, 6, 10, QLatin1Char('0'));
}

QString ExportacaoEV::descricaoNovo() const
{
    return c_.scalar(QStringLiteral("select descr_ev from empresa where filial = ?"), {core::principal().vFilial}).toString();
}

void ExportacaoEV::gravaDescricaoNovo(const QString& texto)
{
    c_.exec(QStringLiteral("update empresa set descr_ev = ? where filial = ?"), {texto, core::principal().vFilial});
}

int ExportacaoEV::filtra(const CriteriosExpEV& criterios)
{
    // Kept for grava, which must use the same limits as the count made here.
    criterios_ = criterios;
    selecao_.clear();
    // The inner join leaves out products without a stock row in this branch. What can be sold is
    // DISP plus DP less RESERVA: 5 + 1 - 2 gives 4.
    QSqlQuery& q = c_.select(
        QStringLiteral("select l.nbook, coalesce(e.disp, 0) + coalesce(e.dp, 0) - coalesce(e.reserva, 0), e.locest "
                       "from livros l join estoque e on e.nbook = l.nbook and e.filial = ? where l.tpprod = 'L' "
                       "and coalesce(e.disp, 0) + coalesce(e.dp, 0) - coalesce(e.reserva, 0) >= ?")
            + (criterios.somenteUsados ? QStringLiteral(" and l.statcd in ('U', 'S')") : QString())
            + QStringLiteral(" order by l.nbook"),
        {core::principal().vFilial, criterios.estMin});
    int total = 0;
    while (q.next()) {
        ProdutoExpEV p{q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toString().trimmed()};
        // Needed when estMin is 0 or less, as the SQL then lets through products with nothing to
        // sell.
        if (p.disp <= 0)
            continue;
        selecao_.push_back(p);
    }
    q.finish();
    for (const ProdutoExpEV& p : selecao_) {
        if (!criterios.novos) {
            total += p.disp;
            continue;
        }
        // Only the copies still to be registered count here: with 5 to offer and 2 active in the
        // registry the product adds 3. With more registered than offered it adds 0, not a negative
        // number that would eat into other products.
        const int registrados =
            c_.scalar(QStringLiteral("select count(*) from cad_ev where nbook = ? and ativo = ?"), {p.nbook, true}).toInt();
        total += qMax(0, quantidadeDe(p, criterios.estMax) - registrados);
    }
    // With nothing to export the selection is dropped, so a later grava would find no products.
    if (total == 0)
        selecao_.clear();
    return total;
}

// Hands out the block reserved by grava. Once it is used up, or if none was reserved, numbers come
// one at a time from the counter.
qint64 ExportacaoEV::proximoCodigo()
{
    if (proximo_ > ultimo_)
        return Bib::ProximoRegistro(c_, QStringLiteral("CAD_EV"), QStringLiteral("COD_EV"));
    return proximo_++;
}

bool ExportacaoEV::grava(const QString& arquivo, const std::function<QString(const QString&)>& sinopse,
                         const std::function<void(int, const QString&)>& progresso, QString& naoIncluidos)
{
    naoIncluidos.clear();
    // One server time for the whole run: new rows and exported copies all get it as DTATUAL.
    const QDateTime inicio = core::principal().fDataHoraServidor->pegaDataHora();
    db::Transaction t(c_);
    CopiasEV ativas = copiasAtivas(c_);
    QSqlQuery& q = c_.select(QStringLiteral("select l.nbook, l.sellpr from livros l join estoque e on e.nbook = l.nbook "
                                            "and e.filial = ? where l.tpprod = 'L'"),
                             {core::principal().vFilial});
    // The prices are read up front for the branch's books, so the row loop needs no query per
    // product for them.
    while (q.next())
        ativas.sellpr.insert(q.value(0).toString().trimmed(), q.value(1));
    q.finish();
    // The registry numbers the new copies need, taken at once from the counter.
    int novas = 0;
    // Counted as the loop below will need them: 5 to offer with 2 registered reserves 3. Products
    // refused later are included, so some reserved numbers may stay unused.
    for (const ProdutoExpEV& p : selecao_)
        novas += qMax(0, quantidadeDe(p, criterios_.estMax) - int(ativas.porProduto.value(p.nbook).size()));
    // With nothing to reserve the range becomes 1 to 0, which proximoCodigo sees as empty. A block
    // of 3 starting at 101 ends at 103.
    proximo_ = novas > 0 ? Bib::ReservaRegistros(c_, QStringLiteral("CAD_EV"), QStringLiteral("COD_EV"), novas) : 1;
    ultimo_ = proximo_ + novas - 1;
    const bool gravado = sheet::GravaPlanilha(arquivo, [&](sheet::EscritorXlsx& x) {
        const QStringList& cab = Cabecalho();
        for (int col = 0; col < cab.size(); ++col) {
            // The ISBN column is formatted as text, since a spreadsheet would otherwise treat the
            // digits as a number and could drop leading zeros or show an exponent.
            x.formatoColuna(col, 30, col == 2 ? Estilo::Texto : col == 8 ? Estilo::Decimal2 : Estilo::Normal);
            x.escreve(0, col, cab.at(col));
        }
        int linha = 1, n = 0;
        QStringList stamps;
        NomesEV nomes;
        for (const ProdutoExpEV& p : selecao_) {
            if (progresso)
                progresso(++n, p.nbook);
            // take also removes the entry from the hash, so the copies of finished products do not
            // stay in memory.
            const std::vector<CopiaEV> copias = ativas.porProduto.take(p.nbook);
            const int registrados = int(copias.size());
            const int quantidade = quantidadeDe(p, criterios_.estMax);
            // The product itself is read only for the copies to be registered.
            ProdutoEV prod;
            if (quantidade > registrados)
                prod = leProduto(c_, p.nbook, nomes);
            const QVariant sellpr = ativas.sellpr.value(p.nbook);
            // Positions up to registrados are existing copies and those above are new ones. With 2
            // registered and 5 to offer, a run for new copies covers 3 to 5 and a full run 1 to 5.
            // If more are registered than offered, the full run stops at the limit and the copies
            // with the highest numbers stay out.
            for (int i = criterios_.novos ? registrados + 1 : 1; i <= quantidade; ++i) {
                CopiaEV k;
                if (i <= registrados) {
                    k = copias.at(i - 1);
                } else {
                    // A product that could not be read has no fields to judge, so it gets all
                    // three reasons.
                    const QString recusa = prod.nbook.isEmpty() ? QStringLiteral("Sem Estante Sem Autor Sem Editora ")
                                                                : prod.recusa();
                    // A refused copy is skipped before a number is drawn and before the row
                    // advances, so the sheet has no gap.
                    if (!recusa.isEmpty()) {
                        if (naoIncluidos.isEmpty())
                            naoIncluidos = QStringLiteral("Produtos não incluidos:\r");
                        naoIncluidos += p.nbook + QLatin1Char(' ') + recusa + QLatin1Char('\r');
                        continue;
                    }
                    // The number is drawn first because the insert, the " Ref " in the description
                    // and the ID column all carry it.
                    k.codEV = proximoCodigo();
                    k.autor = prod.autor;
                    k.isbn = prod.isbn1;
                    k.titulo = prod.titulo;
                    k.editora = prod.editora;
                    k.ano = prod.ano;
                    k.estante = prod.estante;
                    k.conservacao = prod.conservacao;
                    k.statcd = prod.statcd;
                    k.edicao = prod.edicao;
                    k.volume = prod.volume;
                    k.binding = prod.binding;
                    k.local = p.local;
                    k.peso = prod.peso;
                    c_.exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, isbn, autor, titulo, editora, ano, estante, "
                                           "preco, conservacao, peso, statcd, edicao, volume, binding, local, ativo, dtatual) "
                                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {k.codEV, p.nbook, prod.isbn1, prod.autor, prod.titulo, prod.editora, prod.ano, prod.estante,
                             prod.preco, prod.conservacao, prod.peso, prod.statcd, prod.edicao, prod.volume,
                             prod.binding, p.local.left(10), true, inicio});
                }
                // The callback is asked only for a copy without synopsis and with a valid ISBN.
                // The update has to follow the insert above, or a new copy would have no row to
                // receive the text. What is found is stored, so the next export of this copy need
                // not ask again.
                if (k.sinopse.trimmed().isEmpty() && sinopse && Bib::EhCodigoISBN(k.isbn)) {
                    const QString s = sinopse(k.isbn);
                    if (!s.trimmed().isEmpty()) {
                        k.sinopse = s;
                        c_.exec(QStringLiteral("update cad_ev set sinopse = ? where cod_ev = ?"), {s, k.codEV});
                    }
                }
                const bool usado = usadoEV(k.statcd);
                // A used copy is described by its own condition, new ones share the text of the
                // criteria. The synopsis goes last, so it is the first to be lost when Descricao
                // cuts at 830 characters.
                QString base = usado ? k.conservacao : criterios_.descricaoNovo;
                if (criterios_.sinopse)
                    base += QStringLiteral(" \r") + k.sinopse;
                // The order is that of Cabecalho; the null entries hold the place of ERRO and
                // Número, so that the values after them keep their columns.
                const QVariantList celulas{k.idEstante, QVariant(), k.isbn, k.autor, k.titulo, k.editora, k.ano, k.estante,
                                           sellpr.isNull() ? QVariant() : QVariant(sellpr.toDouble()),
                                           Descricao(base, k.codEV),
                                           k.peso.isNull() ? QVariant() : QVariant(qint64(std::round(k.peso.toDouble()))),
                                           QStringLiteral("Livro"), usado ? QStringLiteral("Usado") : QStringLiteral("Novo"),
                                           k.edicao, QVariant(), k.idioma, k.volume, acabamento(k.binding)};
                for (int col = 0; col < celulas.size(); ++col) {
                    const QVariant& v = celulas.at(col);
                    // Null and empty values write no cell at all, while a price of 0 is still
                    // written.
                    if (!v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                        x.escreve(linha, col, v);
                }
                x.escreve(linha, 27, k.codEV);
                if (!k.local.isEmpty())
                    x.escreve(linha, 29, k.local);
                ++linha;
                // Registered and new copies are both stamped, so DTATUAL tells which copies went
                // out in the run. The numbers are joined straight into the statement, which works
                // because they are plain integers.
                stamps << QString::number(k.codEV);
                // The stamps go in blocks: one statement per 500 copies.
                if (stamps.size() == 500) {
                    c_.exec(QStringLiteral("update cad_ev set dtatual = ? where cod_ev in (%1)").arg(stamps.join(QLatin1Char(','))),
                            {inicio});
                    stamps.clear();
                }
            }
        }
        // The rest below a full block: 1200 copies give two blocks of 500 in the loop and the last
        // 200 here.
        if (!stamps.isEmpty())
            c_.exec(QStringLiteral("update cad_ev set dtatual = ? where cod_ev in (%1)").arg(stamps.join(QLatin1Char(','))),
                    {inicio});
        return true;
    });
    // Leaves without commit and keeps the selection, so grava can be called again without a new
    // filtra.
    if (!gravado)
        return false;
    t.commit();
    // Cleared only after the commit; the next export has to start with filtra.
    selecao_.clear();
    return true;
}

} // namespace nvx::exchange::marketplace
