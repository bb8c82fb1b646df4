/*
 * Reads the fiscal printer tables and turns them into the type 60 lines of the Sintegra file.
 * Reg60_NVCASH drives the work: for each printer it walks the reductions and the coupon items side
 * by side, both in date order, then adds the summary of the period. Records are assembled in a
 * RegistroFixo and handed to the run's grava; a value that does not fit throws RecusaSintegra out
 * of the whole walk. Sums stay in exact Currency and are rounded only when a field is written.
 * Apart from this, the coupon product list and the ST totals accumulate in EstadoExportacao.
 */
#include "fiscal_export/sintegra/registro60.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/execucaosintegra.h"
#include "fiscal_export/sintegra/registrofixo.h"
#include "platform/db/connection.h"

#include <QSqlQuery>
#include <map>
#include <vector>

namespace nvx::fiscal_export::sintegra {

namespace {

// The comparison is exact, case included. The SQL of Cupons_NVCASH spells the same literal itself,
// so the two must change together.
const QString kCancelado = QStringLiteral("Can-T");

// Both fields stay exactly as R01 stores them because they are bound as keys in the later queries;
// the serial is trimmed only when it goes into a record or a message.
struct Impressora {
    QString serie;
    QString filial;
};

struct ReducaoZ {
    QDate data;
    qint64 cooInicial = 0, coo = 0, cro = 0, crz = 0;
    ValoresReducaoZ valores;
};

// One coupon item, or the sum of several of one code and totaliser.
struct ItemCupom {
    // In a summed group the coupon number, item number and canc flag are those of the first item,
    // and in a 60R group they and the date are unset, so the group writers must not use them.
    QDate data;
    qint64 nf = 0, nitem = 0;
    QString codigo;
    QString totalizador;
    QString canc;
    Currency qtde;
    Currency valor;
};

// Length alone decides: "01T1800" has 7 characters and is taxed, "Can-T" has 5 and is not.
// SituacaoTotalizador and AliquotaTotalizador apply the same test, and the three must agree or a
// record would show a rate without its tax.
bool tributado(const QString& totalizador)
{
    return totalizador.trimmed().size() == 7;
}

// SituacaoTotalizador alone would turn "Can-T" into "C" and three blanks; the grouped records need
// the full "CANC".
QString situacaoCancelavel(const QString& totalizador)
{
    return totalizador.trimmed() == kCancelado ? QStringLiteral("CANC") : SituacaoTotalizador(totalizador);
}

QString ondeECF(const QString& serie, const QDate& data)
{
    return QStringLiteral("do ECF %1 de %2").arg(serie.trimmed(), data.toString(QStringLiteral("dd/MM/yyyy")));
}

std::vector<Impressora> impressoras(ExecucaoSintegra& x)
{
    QVariantList valores;
    // The always-true condition lets the branch filter follow as a further one. The filter also
    // fills `valores`, so the text must be complete before the select binds them.
    QString sql = QStringLiteral("SELECT NUMERODEFABRICACAO, FILIAL FROM R01 WHERE 1 = 1")
        + x.filtroFilial(QStringLiteral("FILIAL"), valores) + QStringLiteral(" ORDER BY NUMERODEFABRICACAO, FILIAL");
    QSqlQuery& q = x.c.select(sql, valores);
    std::vector<Impressora> lista;
    while (q.next())
        lista.push_back({q.value(0).toString(), q.value(1).toString()});
    q.finish();
    return lista;
}

std::vector<ReducaoZ> reducoes(ExecucaoSintegra& x, const Impressora& ecf)
{
    // The date order is a precondition of Reg60_NVCASH, which advances through the items once and
    // cannot go back for an earlier reduction.
    QSqlQuery& q = x.c.select(QStringLiteral("SELECT DATA, COO_INICIAL, COO, CRO, CRZ, GT, VDBRUTADIARIA FROM R02 "
                                             "WHERE NFABRICACAO = ? AND FILIAL = ? AND DATA BETWEEN ? AND ? "
                                             "ORDER BY DATA, CRZ"),
                              {ecf.serie, ecf.filial, x.e.inicio, x.e.fim});
    std::vector<ReducaoZ> lista;
    while (q.next()) {
        ReducaoZ z;
        z.data = q.value(0).toDate();
        z.cooInicial = q.value(1).toLongLong();
        z.coo = q.value(2).toLongLong();
        z.cro = q.value(3).toLongLong();
        z.crz = q.value(4).toLongLong();
        z.valores = ValoresReducao(q.value(5), q.value(6));
        lista.push_back(z);
    }
    q.finish();
    return lista;
}

// The field has three digits, so a four-digit counter loses its first one: 1234 gives "234".
// Shorter values are padded later by digitos (12 becomes "012"), and five digits or more are
// refused there.
QString cro(qint64 valor)
{
    const QString t = QString::number(valor);
    return t.size() == 4 ? t.mid(1, 3) : t;
}

struct Parcial {
    // The date of the R03 row itself, written in the 60A; the 60M carries the date of the R02
    // reduction.
    QDate data;
    QString totalizador;
    Currency valor;
};
using ParciaisPorReducao = std::map<qint64, std::vector<Parcial>>;

// The partial totalisers of the printer's reductions of the period, by reduction.
ParciaisPorReducao parciais(ExecucaoSintegra& x, const Impressora& ecf)
{
    // The period is tested on the reduction's date and not on the partial's, so the partials
    // selected belong to the same reductions that reducoes returns.
    QSqlQuery& q = x.c.select(QStringLiteral("SELECT T.CRZ, T.DATA, T.TOTALIZADORPARCIAL, T.VALORACUMULADO FROM R03 T "
                                             "JOIN R02 Z ON Z.NFABRICACAO = T.NUMERODEFABRICACAO AND Z.FILIAL = T.FILIAL "
                                             "AND Z.CRZ = T.CRZ WHERE T.NUMERODEFABRICACAO = ? AND T.FILIAL = ? "
                                             "AND Z.DATA BETWEEN ? AND ? ORDER BY T.CRZ, T.TOTALIZADORPARCIAL"),
                              {ecf.serie, ecf.filial, x.e.inicio, x.e.fim});
    ParciaisPorReducao m;
    while (q.next())
        m[q.value(0).toLongLong()].push_back({q.value(1).toDate(), q.value(2).toString(), moedaDe(q.value(3))});
    q.finish();
    return m;
}

// 60M and its 60A: the reduction and its partial totalisers.
void registros60MA(ExecucaoSintegra& x, const Impressora& ecf, const ReducaoZ& z, const std::vector<Parcial>& parciais)
{
    // The gross sale of the 60M is the sum of its partials, not the daily figure stored in R02.
    // With no partials it is zero, and the 60M is still written without any 60A.
    Currency vendaBruta;
    for (const Parcial& p : parciais)
        vendaBruta += p.valor;
    const QString onde = ondeECF(ecf.serie, z.data) + QStringLiteral(", redução %1").arg(z.crz);
    RegistroFixo m(QStringLiteral("60M"), onde);
    // recusa throws, so nothing of this reduction reaches the file. The GT has already been
    // divided down to whole cents, and a lost fraction could not be seen later.
    if (!z.valores.inteiros)
        m.recusa(QStringLiteral("o total geral (GT) tem fração de centavo"));
    m.data(z.data)
        .texto(ecf.serie, 20)
        .fixo(QStringLiteral("0012D"))
        .numero(z.cooInicial, 6, QStringLiteral("COO inicial"))
        .numero(z.coo, 6, QStringLiteral("COO final"))
        .numero(z.crz, 6, QStringLiteral("CRZ"))
        .digitos(cro(z.cro), 3, QStringLiteral("CRO"))
        .numero(centavosArredondados(vendaBruta), 16, QStringLiteral("venda bruta"))
        .numero(z.valores.gtCentavos, 16, QStringLiteral("GT"))
        .brancos(37);
    x.grava(QStringLiteral("60"), m.fecha());
    for (const Parcial& p : parciais) {
        RegistroFixo a(QStringLiteral("60A"), onde);
        a.data(p.data)
            .texto(ecf.serie, 20)
            .fixo(SituacaoTotalizador(p.totalizador))
            .numero(centavosArredondados(p.valor), 12, QStringLiteral("valor acumulado"))
            .brancos(79);
        x.grava(QStringLiteral("60"), a.fecha(QStringLiteral("REGISTRO 60A - TAMANHO DIFERE DE 126 CARACTERES")));
    }
}

// The coupon items of a printer, ordered by code and totaliser.
QSqlQuery& itensCupom(ExecucaoSintegra& x, const Impressora& ecf, const QDate& de, const QDate& ate)
{
    // Date first serves the day-by-day reading; code and totaliser next bring equal ones together,
    // which Reg60DI relies on when it sums neighbours.
    return x.c.select(QStringLiteral("SELECT DATA, NF, NITEM, CODIGO, TOTALIZADORPARCIAL, CANC, QTDE, VLVENDA FROM R05 "
                                     "WHERE NUMERODEFABRICACAO = ? AND FILIAL = ? AND DATA BETWEEN ? AND ? "
                                     "ORDER BY DATA, CODIGO, TOTALIZADORPARCIAL, NF, NITEM"),
                      {ecf.serie, ecf.filial, de, ate});
}

ItemCupom leItem(QSqlQuery& q)
{
    ItemCupom i;
    i.data = q.value(0).toDate();
    i.nf = q.value(1).toLongLong();
    i.nitem = q.value(2).toLongLong();
    i.codigo = q.value(3).toString().trimmed();
    i.totalizador = q.value(4).toString().trimmed();
    i.canc = q.value(5).toString().trimmed();
    i.qtde = moedaDe(q.value(6));
    i.valor = moedaDe(q.value(7));
    return i;
}

// Compares values already trimmed by the readers. It serves only to join neighbours, so the rows
// must arrive sorted by code and totaliser.
bool mesmoGrupo(const ItemCupom& a, const ItemCupom& b)
{
    return a.codigo == b.codigo && a.totalizador == b.totalizador;
}

void registro60D(ExecucaoSintegra& x, const Impressora& ecf, const ItemCupom& g)
{
    RegistroFixo r(QStringLiteral("60D"), ondeECF(ecf.serie, g.data));
    // Rounded once, after summing. Quantities behave the same way: three items of 0.3335 sum to
    // 1.0005 and give 1001 thousandths, while their separate 60I records show 334 each.
    const qint64 valor = centavosArredondados(g.valor);
    r.data(g.data)
        .texto(ecf.serie, 20)
        .texto(g.codigo, 14)
        .numero(milesimosArredondados(g.qtde), 13, QStringLiteral("quantidade"))
        .numero(valor, 16, QStringLiteral("valor"))
        .numero(valor, 16, QStringLiteral("base do ICMS"))
        .fixo(situacaoCancelavel(g.totalizador));
    // For 10.00 under "01T1800" the tax is 180 cents. The untaxed branch must still fill 13
    // positions, or the record would miss its 126 characters.
    if (tributado(g.totalizador))
        r.numero(centavosDoPercentual(g.valor, AliquotaTotalizador(g.totalizador)), 13, QStringLiteral("ICMS"));
    else
        r.zeros(13);
    r.brancos(19);
    x.grava(QStringLiteral("60"),
            r.fecha(QStringLiteral("REGISTRO 60D - TAMANHO DIFERE DE 126 CARACTERES %1").arg(r.tamanho())));
}

void registro60I(ExecucaoSintegra& x, const Impressora& ecf, const ItemCupom& i)
{
    RegistroFixo r(QStringLiteral("60I"), ondeECF(ecf.serie, i.data) + QStringLiteral(", cupom %1").arg(i.nf));
    const bool taxa = tributado(i.totalizador);
    // Here the status follows the item's own canc flag, unlike the 60D, which looks at the
    // totaliser.
    const bool cancelado = i.canc == QLatin1String("S");
    r.data(i.data)
        .texto(ecf.serie, 20)
        .fixo(QStringLiteral("2D"))
        .numero(i.nf, 6, QStringLiteral("número do cupom"))
        .numero(i.nitem, 3, QStringLiteral("número do item"))
        .texto(i.codigo, 14)
        .numero(milesimosArredondados(i.qtde), 13, QStringLiteral("quantidade"))
        .numero(centavosArredondados(i.valor), 13, QStringLiteral("valor"));
    if (taxa)
        r.numero(centavosArredondados(i.valor), 12, QStringLiteral("base do ICMS"));
    else
        r.zeros(12);
    r.fixo(cancelado ? QStringLiteral("CANC") : SituacaoTotalizador(i.totalizador));
    // Tax needs an explicit "N": a cancelled item, or one whose flag is blank or anything else,
    // gets zeros even under a taxed totaliser. The base above depends on the totaliser alone.
    if (taxa && i.canc == QLatin1String("N"))
        r.numero(centavosDoPercentual(i.valor, AliquotaTotalizador(i.totalizador)), 12, QStringLiteral("ICMS"));
    else
        r.zeros(12);
    r.brancos(16);
    x.grava(QStringLiteral("60"), r.fecha(QStringLiteral("REGISTRO 60I - TAMANHO DIFERE DE 126 CARACTERES")));
}

// 60D and 60I of a reduction's day: the groups first, then every item.
void Reg60DI(ExecucaoSintegra& x, const Impressora& ecf, const std::vector<ItemCupom>& itens)
{
    // The inner loop moves `i` past the whole group, so the outer one has no increment. For codes
    // A, A, B it writes one 60D for the two A items and one for B.
    for (size_t i = 0; i < itens.size();) {
        ItemCupom g = itens[i];
        for (++i; i < itens.size() && mesmoGrupo(itens[i], g); ++i) {
            g.qtde += itens[i].qtde;
            g.valor += itens[i].valor;
        }
        registro60D(x, ecf, g);
        x.avanca();
    }
    for (const ItemCupom& i : itens) {
        registro60I(x, ecf, i);
        x.avanca();
    }
}

void registro60R(ExecucaoSintegra& x, const Impressora& ecf, const ItemCupom& g)
{
    RegistroFixo r(QStringLiteral("60R"), QStringLiteral("do ECF %1").arg(ecf.serie.trimmed()));
    const qint64 valor = centavosArredondados(g.valor);
    // The record carries the month and year of the period's start instead of a day, which is why
    // its group needs no date.
    r.fixo(x.e.inicio.toString(QStringLiteral("MMyyyy")))
        .texto(g.codigo, 14)
        .numero(milesimosArredondados(g.qtde), 13, QStringLiteral("quantidade"))
        .numero(valor, 16, QStringLiteral("valor"))
        .numero(valor, 16, QStringLiteral("base do ICMS"))
        .fixo(situacaoCancelavel(g.totalizador))
        .brancos(54);
    x.grava(QStringLiteral("60"), r.fecha(QStringLiteral("REGISTRO 60R - TAMANHO DIFERE DE 126 CARACTERES")));
    // Reached only once the record was accepted and written, since a refusal in fecha leaves the
    // function first.
    x.incluiProduto(g.codigo);
}

// 60R: the printer's items of the whole period per code and totaliser, summed as they come.
void Reg60R(ExecucaoSintegra& x, const Impressora& ecf)
{
    // Every day of the period together: the grouping must not split by day.
    QSqlQuery& q = x.c.select(QStringLiteral("SELECT CODIGO, TOTALIZADORPARCIAL, QTDE, VLVENDA FROM R05 "
                                             "WHERE NUMERODEFABRICACAO = ? AND FILIAL = ? AND DATA BETWEEN ? AND ? "
                                             "ORDER BY CODIGO, TOTALIZADORPARCIAL"),
                              {ecf.serie, ecf.filial, x.e.inicio, x.e.fim});
    std::vector<ItemCupom> grupos;
    while (q.next()) {
        ItemCupom i;
        i.codigo = q.value(0).toString().trimmed();
        i.totalizador = q.value(1).toString().trimmed();
        i.qtde = moedaDe(q.value(2));
        i.valor = moedaDe(q.value(3));
        // Looking at the last group is enough because the query sorts by code and totaliser;
        // without that order one pair would yield several 60R records.
        if (!grupos.empty() && mesmoGrupo(grupos.back(), i)) {
            grupos.back().qtde += i.qtde;
            grupos.back().valor += i.valor;
        } else {
            grupos.push_back(i);
        }
    }
    // The reading is closed before the first 60R is written, so the writing and incluiProduto run
    // with no open result.
    q.finish();
    for (const ItemCupom& g : grupos)
        registro60R(x, ecf, g);
}

} // namespace

ValoresReducaoZ ValoresReducao(const QVariant& gt, const QVariant& vdBrutaDiaria)
{
    ValoresReducaoZ v;
    const Currency g = moedaDe(gt);
    const Currency b = moedaDe(vdBrutaDiaria);
    // Both columns hold cents as their whole part, so the raw value must be a multiple of the
    // scale. A stored 1234567 is 1234567 cents, which gt() returns as 12345.67; a stored 1234567.5
    // clears the flag.
    v.inteiros = g.raw() % Currency::Scale == 0 && b.raw() % Currency::Scale == 0;
    v.gtCentavos = g.raw() / Currency::Scale;
    v.vendaBrutaCentavos = b.raw() / Currency::Scale;
    return v;
}

QString SituacaoTotalizador(const QString& totalizador)
{
    const QString t = totalizador.trimmed();
    // Both branches give exactly four characters, blanks included when the totaliser is empty. The
    // callers write the result through fixo, which does not check widths.
    if (t.size() == 7)
        return t.mid(3, 4);
    return t.left(1).leftJustified(4, QLatin1Char(' '));
}

qint64 AliquotaTotalizador(const QString& totalizador)
{
    const QString t = totalizador.trimmed();
    // A 7-character totaliser whose last four characters are not a number also yields 0, because
    // toLongLong answers 0 when it fails.
    return t.size() == 7 ? t.mid(3, 4).toLongLong() : 0;
}

void Reg60_NVCASH(ExecucaoSintegra& x)
{
    for (const Impressora& ecf : impressoras(x)) {
        const std::vector<ReducaoZ> zs = reducoes(x, ecf);
        x.etapa(QStringLiteral("Processamento: Gerando registros tipo 60"), int(zs.size()));
        // The printer's items of the period in one reading, ordered by day: each
        // reduction takes those of its own day (a day without one is left out).
        const ParciaisPorReducao totalizadores = parciais(x, ecf);
        // A named empty list lets the choice below bind a reference in both cases, without copying
        // the partials.
        const std::vector<Parcial> nenhum;
        // Nothing else is read while the items stream: the records are only written.
        QSqlQuery& q = itensCupom(x, ecf, x.e.inicio, x.e.fim);
        // `temItem` says whether `q` stands on a row not yet used. It must be tested before each
        // q.value, and the row that ends one day stays current for the next.
        bool temItem = q.next();
        QDate dia;
        std::vector<ItemCupom> doDia;
        for (const ReducaoZ& z : zs) {
            // Items are loaded only when the date changes. The reader cannot go back, so a further
            // reduction of the same date uses the list already in `doDia`.
            if (z.data != dia) {
                doDia.clear();
                // Skips the items of days without a reduction. With items on days 1, 2 and 3 and
                // reductions on 1 and 3, those of day 2 are passed over here; they still count in
                // the 60R, which has its own query.
                while (temItem && q.value(0).toDate() < z.data)
                    temItem = q.next();
                while (temItem && q.value(0).toDate() == z.data) {
                    doDia.push_back(leItem(q));
                    temItem = q.next();
                }
                dia = z.data;
            }
            const auto t = totalizadores.find(z.crz);
            registros60MA(x, ecf, z, t == totalizadores.end() ? nenhum : t->second);
            Reg60DI(x, ecf, doDia);
            x.avanca();
        }
        // The item reading has to end before Reg60R opens its own.
        q.finish();
        Reg60R(x, ecf);
    }
}

void Cupons_NVCASH(db::Connection& conexao, EstadoExportacao& estado)
{
    // Looks the codes up one at a time, one query each. The lambda holds the connection by
    // reference, which is sound because it is called before this function returns.
    Cupons_NVCASH(conexao, estado, [&conexao](const QStringList& codigos) {
        QHash<QString, QString> produtos;
        for (const QString& codigo : codigos)
            produtos.insert(codigo, ProdutoDoCupom(conexao, codigo));
        return produtos;
    });
}

void Cupons_NVCASH(db::Connection& conexao, EstadoExportacao& estado,
                   const std::function<QHash<QString, QString>(const QStringList& codigos)>& produtos)
{
    // Values are bound by position: the branch must be appended last, just as its condition is
    // added after the period's.
    QVariantList valores{estado.inicio, estado.fim};
    QString sql = QStringLiteral("SELECT DISTINCT I.CODIGO, I.UNIDADE FROM R05 I JOIN R04 C ON C.FILIAL = I.FILIAL "
                                 "AND C.NUMERODEFABRICACAO = I.NUMERODEFABRICACAO AND C.NF = I.NF "
                                 "WHERE C.DATA BETWEEN ? AND ? AND C.VLPED > 0 "
                                 "AND COALESCE(I.TOTALIZADORPARCIAL, '') <> 'Can-T' AND C.CANC = 'N' AND I.CANC = 'N'");
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND C.FILIAL = ?");
        valores << estado.filial;
    }
    struct Cupom {
        QString codigo, unidade;
    };
    std::vector<Cupom> cupons;
    {
        // The sort goes on after the optional branch condition, and the removal of repeated codes
        // below depends on it.
        QSqlQuery& q = conexao.select(sql + QStringLiteral(" ORDER BY I.CODIGO, I.UNIDADE"), valores);
        while (q.next())
            cupons.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
        // Closed before `produtos` is called, since the lookup may read through the same
        // connection.
        q.finish();
    }
    QStringList codigos;
    // A code sold in two units has two rows but is looked up once: (A, CX), (A, UN), (B, UN) ask
    // for A and B.
    for (const Cupom& cupom : cupons)
        if (codigos.isEmpty() || codigos.constLast() != cupom.codigo)
            codigos << cupom.codigo;
    const QHash<QString, QString> doCodigo = produtos(codigos);
    for (const Cupom& cupom : cupons) {
        // A code missing from the answer and one answered with an empty product look the same
        // here. Either raises the flag, which this function never lowers.
        const QString nbook = doCodigo.value(cupom.codigo);
        if (!nbook.isEmpty())
            estado.consultas.IncluiTblTemp(nbook, cupom.unidade);
        else
            estado.vProdGenerico = true;
    }
}

QString ProdutoDoCupom(db::Connection& conexao, const QString& codigo)
{
    // The length is taken after trimming: "123456" is searched as a product code, "1234567" as an
    // ISBN.
    const bool porIsbn = codigo.trimmed().size() > 6;
    QSqlQuery& q = conexao.select(QStringLiteral("SELECT L.NBOOK FROM LIVROS L JOIN TIPO_PRODUTO T ON T.CODIGO = L.TPPROD "
                                                 "WHERE ")
                                      + (porIsbn ? QStringLiteral("L.ISBN1 = ?") : QStringLiteral("L.NBOOK = ?"))
                                      + QStringLiteral(" LIMIT 2"),
                                  {codigo.trimmed()});
    QString nbook;
    int achados = 0;
    while (q.next()) {
        nbook = q.value(0).toString();
        ++achados;
    }
    q.finish();
    // Two rows are enough to tell a single match from an ambiguous one, hence the LIMIT 2. With
    // two matches `nbook` holds the second, but it is discarded.
    return achados == 1 ? nbook : QString();
}

// The three amounts share one type and come in the order credit, withheld, returned, which is not
// the order of the additions below; swapped arguments would compile unnoticed.
void IncluiTblST(EstadoExportacao& estado, const QString& vUF, Currency VlOutCredST, Currency ValorRetST,
                 Currency ValorDevST)
{
    TotaisST& t = estado.TblST[vUF];
    t.ValorDev += ValorDevST;
    t.ValorRet += ValorRetST;
    t.VlOutCredST += VlOutCredST;
}

} // namespace nvx::fiscal_export::sintegra
