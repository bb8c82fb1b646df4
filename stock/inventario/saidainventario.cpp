#include "stock/inventario/saidainventario.h"

#include "core/bib/bib_formato.h"
#include "core/bib/bib_saidalinhas.h"
#include "platform/base/currency.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"
#include "platform/db/parallelread.h"
#include "platform/sheet/escritorxlsx.h"
#include "stock/inventario/blocosemordem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

namespace nvx::stock {

namespace {

using Tipo = TipoRelatorioInventario;
using Estilo = sheet::EscritorXlsx::Estilo;

// What a column of the outputs shows.
enum class CampoSaida { Codigo, Ncm, Descricao, Unid, Qtde, Preco, Valor, Consig, Exame, Outs, Disp, Proprio };

struct ColunaSaida {
    const char* planilha;
    const char* csv;
    CampoSaida campo;
};

const std::vector<ColunaSaida>& colunasSaida(Tipo tipo)
{
    using C = CampoSaida;
    static const std::vector<ColunaSaida> contabil = {
        {"Código", "Código", C::Codigo}, {"NCM", "NCM", C::Ncm},         {"Descrição", "Descrição", C::Descricao},
        {"Unid", "Unid", C::Unid},       {"Qtde", "Qtde", C::Qtde},       {"Pr Unit", "PrUnit", C::Preco},
        {"Valor", "Valor", C::Valor}};
    static const std::vector<ColunaSaida> interno = {
        {"Código", "Código", C::Codigo}, {"Descrição", "Descrição", C::Descricao}, {"Unid", "Unid", C::Unid},
        {"Consig", "Consig", C::Consig}, {"Ex/Cgr", "Ex_Cgr", C::Exame},        {"Depósito", "Deposito", C::Outs},
        {"Disp", "Disp", C::Disp},       {"Próprio", "Próprio", C::Proprio},    {"Preço", "Preço", C::Preco}};
    return tipo == Tipo::Interno ? interno : contabil;
}

QString tituloPlanilhaInventario(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Consignado: return QStringLiteral(" - Inventário Consignado: ");
    case Tipo::Interno: return QStringLiteral(" - Inventário Interno: ");
    default: return QStringLiteral(" - Inventário: ");
    }
}

int inteiroSaida(Tipo tipo, CampoSaida campo, const LinhaSaidaInventario& l)
{
    switch (campo) {
    case CampoSaida::Qtde: return QtdeSaidaInventario(tipo, l);
    case CampoSaida::Consig: return l.consig;
    case CampoSaida::Exame: return l.exame;
    case CampoSaida::Outs: return l.outs;
    case CampoSaida::Disp: return l.disp;
    case CampoSaida::Proprio: return l.proprio();
    default: return 0;
    }
}

QString textoSaida(CampoSaida campo, const LinhaSaidaInventario& l)
{
    switch (campo) {
    case CampoSaida::Codigo: return l.nbook;
    case CampoSaida::Ncm: return l.ncm;
    case CampoSaida::Descricao: return l.titulo;
    default: return QStringLiteral("UN");
    }
}

bool ehTextoSaida(CampoSaida c)
{
    return c == CampoSaida::Codigo || c == CampoSaida::Ncm || c == CampoSaida::Descricao || c == CampoSaida::Unid;
}

// A select of the outputs' columns over the source, in its order. With the report
// type of an output and `soListadas`, only the rows it lists; `faixa`, conditions on
// the leading column of the order with their values, narrows it to a range of it.
// With `chaveTexto` (PostgreSQL, by code in one branch) the branch and the code are
// compared as the lowered plain texts of the index on them, whose order is the
// codes' own: a range's limits on the case-insensitive codes would cost the server
// a comparison of lowered copies at every row it walks.
struct ConsultaSaida {
    QString sql;
    QVariantList params;
};

const QString kChaveTexto = QStringLiteral("lower(nbook::text)");

ConsultaSaida consultaSaida(const db::Connection& conexao, const FonteInventario& fonte, const std::optional<Tipo>& listagem,
                            bool soListadas, const QString& faixa = QString(), const QVariantList& paramsFaixa = {},
                            bool chaveTexto = false)
{
    ConsultaSaida c;
    QString colunas = QStringLiteral("nbook, ncm, titulo, sdant, consig, exame, outs, disp, preco");
    QStringList onde;
    if (!fonte.agrupaFiliais) {
        onde << (chaveTexto ? QStringLiteral("lower(filial::text) = lower(cast(? as text))") : QStringLiteral("filial = ?"));
        c.params << fonte.filial;
    }
    if (!faixa.isEmpty()) {
        onde << faixa;
        c.params += paramsFaixa;
    }
    // Over grouped branches one code can stand in several: the branch settles their order.
    QString ordem = chaveTexto      ? QStringLiteral(" order by ") + kChaveTexto
                    : fonte.porCodigo ? QStringLiteral(" order by nbook")
                                      : QStringLiteral(" order by titulo, nbook");
    if (fonte.agrupaFiliais) {
        ordem += QStringLiteral(", filial");
        colunas += QStringLiteral(", filial");
    }
    // The condition of ListadaInventario, on the quantity the report type lists.
    QString condicao;
    if (soListadas && listagem && *listagem != Tipo::Interno)
        condicao = *listagem == Tipo::Consignado ? QStringLiteral("consig >= 1") : QStringLiteral("sdant >= 1");
    // SQLite checks it as it walks the index. PostgreSQL, told of it, reckons the rows
    // fewer and would rather read the whole table and sort it before the first row: it
    // filters the branch's rows as they come from the index instead (the inner
    // statement is kept whole by its offset, and its order carries out).
    // Read in ranges, the own-stock listing walks the index of its rows alone
    // (<table>_LISTADAS), which holds them in the same order.
    const bool porFora = !condicao.isEmpty() && conexao.backend() == db::Backend::PostgreSQL
                         && !(chaveTexto && *listagem == Tipo::Contabil);
    if (!condicao.isEmpty() && !porFora)
        onde << condicao;
    c.sql = QStringLiteral("select %1%2 from %3")
                .arg(colunas, porFora && chaveTexto ? QStringLiteral(", ") + kChaveTexto + QStringLiteral(" as chave") : QString(),
                     fonte.tabela());
    if (!onde.isEmpty())
        c.sql += QStringLiteral(" where ") + onde.join(QStringLiteral(" and "));
    c.sql += ordem;
    if (porFora)
        c.sql = QStringLiteral("select %1 from (%2 offset 0) s where %3%4")
                    .arg(colunas, c.sql, condicao, chaveTexto ? QStringLiteral(" order by chave") : ordem);
    return c;
}

// A row as the reading takes it: the numbers, and the bytes of its code, NCM and
// description when the output lists it (else only their lengths).
struct LidaSaida {
    LinhaSaidaInventario l;
    std::array<std::string, 3> bytes;
    std::array<int, 3> comprimentos{};
    bool inteira = false;
};

void tomaLinhaSaida(const db::ForwardRow& r, const std::optional<Tipo>& listagem, LidaSaida& lida)
{
    LinhaSaidaInventario& n = lida.l;
    n.sdant = int(r.integer(3));
    n.consig = int(r.integer(4));
    n.exame = int(r.integer(5));
    n.outs = int(r.integer(6));
    n.disp = int(r.integer(7));
    n.preco = r.number(8);
    lida.inteira = !listagem || ListadaInventario(*listagem, n);
    for (size_t i = 0; i < 3; ++i) {
        if (lida.inteira) {
            const QByteArrayView b = r.bytes(int(i));
            lida.bytes[i].assign(b.data(), size_t(b.size()));
        } else {
            lida.comprimentos[i] = r.textLength(int(i));
        }
    }
}

// The row taken made whole: its texts built (trimmed), the lengths as stored.
void completaLinhaSaida(const LidaSaida& lida, LinhaSaidaInventario& l, std::array<int, 3>& comprimentos)
{
    const LinhaSaidaInventario& n = lida.l;
    l.sdant = n.sdant;
    l.consig = n.consig;
    l.exame = n.exame;
    l.outs = n.outs;
    l.disp = n.disp;
    l.preco = n.preco;
    for (size_t i = 0; i < 3; ++i) {
        QString& destino = i == 0 ? l.nbook : i == 1 ? l.ncm : l.titulo;
        if (!lida.inteira) {
            comprimentos[i] = lida.comprimentos[i];
            destino.clear();
            continue;
        }
        destino = QString::fromUtf8(QByteArrayView(lida.bytes[i].data(), qsizetype(lida.bytes[i].size())));
        comprimentos[i] = int(destino.size());
        destino = std::move(destino).trimmed();
    }
}

// Each row of the source in its order, with the lengths of its code, NCM and
// description as stored (before they are trimmed), which size the sheet's columns.
// With the report type of an output, a row it does not list comes with its numbers
// and lengths only (a workbook's columns are sized over every row): its texts are
// not built. With `soListadas` the rows it does not list are not read at all (a CSV
// file needs no widths): the server leaves them out as it walks the index.
void leLinhasSaida(db::Connection& conexao, const FonteInventario& fonte, const std::optional<Tipo>& listagem,
                   bool soListadas,
                   const std::function<void(const LinhaSaidaInventario&, const std::array<int, 3>& comprimentos)>& linha)
{
    const ConsultaSaida consulta = consultaSaida(conexao, fonte, listagem, soListadas);
    // Read forward through the engine's own library on a thread of its own while this
    // one writes: each row as it comes, a few hundred held at most on either engine
    // (the outputs of a branch run to hundreds of thousands). That thread only steps
    // the statement and copies the fields' bytes (into buffers kept from batch to
    // batch); the texts are built here, where the writing waits less than the reading.
    LinhaSaidaInventario l;
    std::array<int, 3> comprimentos{};
    db::readForwardAhead<LidaSaida>(
        conexao, consulta.sql, consulta.params,
        [&listagem](const db::ForwardRow& r, LidaSaida& lida) { tomaLinhaSaida(r, listagem, lida); },
        [&](const LidaSaida& lida) {
            completaLinhaSaida(lida, l, comprimentos);
            linha(l, comprimentos);
        });
}

} // namespace

void LeLinhasInventario(db::Connection& conexao, const FonteInventario& fonte,
                        const std::function<void(const LinhaSaidaInventario&)>& linha)
{
    leLinhasSaida(conexao, fonte, std::nullopt, false, [&](const LinhaSaidaInventario& l, const std::array<int, 3>&) { linha(l); });
}

int QtdeSaidaInventario(TipoRelatorioInventario tipo, const LinhaSaidaInventario& l)
{
    return tipo == Tipo::Consignado ? l.consig : l.sdant;
}

bool ListadaInventario(TipoRelatorioInventario tipo, const LinhaSaidaInventario& l)
{
    return tipo == Tipo::Interno || QtdeSaidaInventario(tipo, l) >= 1;
}

double ValorInventario(int qtde, double preco)
{
    return (Currency::fromDouble(preco) * qint64(qtde)).toDouble();
}

bool GravaPlanilhaInventario(db::Connection& conexao, const FonteInventario& fonte, TipoRelatorioInventario tipo,
                             const QString& caminho, const QString& empresa, const QString& textoData)
{
    const std::vector<ColunaSaida>& colunas = colunasSaida(tipo);
    const QFileInfo destino(caminho);
    const QString temporario = destino.absoluteDir().filePath(QStringLiteral(".") + destino.fileName() + QStringLiteral(".tmp"));
    QFile::remove(temporario);
    bool ok = false;
    {
        sheet::EscritorXlsx p(temporario, true);
        if (!p.aberto() || !p.novaPlanilha())
            return false;
        // The text columns as wide as their longest stored value over every row read
        // (listed or not), the numbers 12, none narrower than its heading; given at the
        // end, once the rows are measured.
        std::array<int, 3> textos{0, 0, 0};
        p.escreve(0, 1, QString(empresa + tituloPlanilhaInventario(tipo) + textoData), Estilo::Negrito);
        for (int c = 0; c < int(colunas.size()); ++c)
            p.escreve(1, c, QString::fromUtf8(colunas[size_t(c)].planilha), Estilo::Negrito);
        int linha = 2;
        std::vector<qint64> somas(colunas.size(), 0);
        Currency valorProprio;
        leLinhasSaida(conexao, fonte, tipo, false, [&](const LinhaSaidaInventario& l, const std::array<int, 3>& comprimentos) {
            for (size_t i = 0; i < 3; ++i)
                textos[i] = std::max(textos[i], comprimentos[i]);
            if (!ListadaInventario(tipo, l))
                return;
            for (int c = 0; c < int(colunas.size()); ++c) {
                const CampoSaida campo = colunas[size_t(c)].campo;
                if (ehTextoSaida(campo)) {
                    p.escreve(linha, c, textoSaida(campo, l), Estilo::Texto);
                } else if (campo == CampoSaida::Preco) {
                    p.escreve(linha, c, l.preco, Estilo::Decimal2);
                } else if (campo == CampoSaida::Valor) {
                    const Currency v = Currency::fromDouble(l.preco) * qint64(QtdeSaidaInventario(tipo, l));
                    somas[size_t(c)] += v.raw();
                    p.escreve(linha, c, v.toDouble(), Estilo::Decimal2);
                } else {
                    const int q = inteiroSaida(tipo, campo, l);
                    somas[size_t(c)] += q;
                    p.escreve(linha, c, q);
                }
            }
            valorProprio += Currency::fromDouble(l.preco) * qint64(l.proprio());
            ++linha;
        });
        p.escreve(linha, 0, tipo == Tipo::Interno ? QStringLiteral("Totais") : QStringLiteral("Total"), Estilo::Negrito);
        for (int c = 0; c < int(colunas.size()); ++c) {
            const CampoSaida campo = colunas[size_t(c)].campo;
            if (campo == CampoSaida::Valor)
                p.escreve(linha, c, Currency::fromRaw(somas[size_t(c)]).toDouble(), Estilo::NegritoDecimal2);
            else if (campo == CampoSaida::Preco && tipo == Tipo::Interno)
                p.escreve(linha, c, valorProprio.toDouble(), Estilo::NegritoDecimal2);
            else if (!ehTextoSaida(campo) && campo != CampoSaida::Preco)
                p.escreve(linha, c, somas[size_t(c)], Estilo::Negrito);
        }
        for (int c = 0; c < int(colunas.size()); ++c) {
            const ColunaSaida& col = colunas[size_t(c)];
            int largura = int(QString::fromUtf8(col.planilha).size());
            if (col.campo == CampoSaida::Codigo || col.campo == CampoSaida::Ncm || col.campo == CampoSaida::Descricao)
                largura = std::max(largura, textos[size_t(col.campo)]);
            else if (!ehTextoSaida(col.campo))
                largura = std::max(largura, 12);
            p.larguraColuna(c, largura + 2);
        }
        ok = p.fecha();
    }
    if (ok) {
        std::error_code erro;
        std::filesystem::rename(temporario.toStdString(), caminho.toStdString(), erro);
        ok = !erro;
    }
    if (!ok)
        QFile::remove(temporario);
    return ok;
}

namespace {

// A CSV line of the report type's columns.
const QByteArray& linhaCsvSaida(Bib::LinhaCsv& linha, const std::vector<ColunaSaida>& colunas, Tipo tipo,
                                const LinhaSaidaInventario& l)
{
    for (const ColunaSaida& c : colunas) {
        if (ehTextoSaida(c.campo))
            linha.campo(textoSaida(c.campo, l));
        else if (c.campo == CampoSaida::Preco)
            linha.campo(Bib::FormataNumero("###,##0.00", l.preco));
        else if (c.campo == CampoSaida::Valor)
            linha.campo(Bib::FormataNumero("###,##0.00", ValorInventario(QtdeSaidaInventario(tipo, l), l.preco)));
        else
            linha.campo(QString::number(inteiroSaida(tipo, c.campo, l)));
    }
    return linha.termina();
}

// The CSV file written whole or not at all: the header line, then what `linhas`
// writes (false when it could not).
bool gravaCsv(const QString& caminho, const std::vector<ColunaSaida>& colunas,
              const std::function<bool(QSaveFile& arquivo)>& linhas)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    Bib::LinhaCsv linha;
    for (const ColunaSaida& c : colunas)
        linha.campo(QString::fromUtf8(c.csv));
    arquivo.write(linha.termina());
    if (!linhas(arquivo))
        return false;
    return arquivo.commit();
}

// The rows of the CSV file read whole, on the connection's own thread beside this one.
bool escreveCsvInteiro(db::Connection& conexao, const FonteInventario& fonte, Tipo tipo, const std::vector<ColunaSaida>& colunas,
                       QSaveFile& arquivo)
{
    Bib::LinhaCsv linha;
    leLinhasSaida(conexao, fonte, tipo, true, [&](const LinhaSaidaInventario& l, const std::array<int, 3>&) {
        if (ListadaInventario(tipo, l))
            arquivo.write(linhaCsvSaida(linha, colunas, tipo, l));
    });
    return true;
}

// A part's rows are handed to the writer in chunks of about this many bytes, at most
// so many chunks a part held ahead of the writer (a part faster than another goes on).
constexpr qsizetype kBlocoCsv = 64 * 1024;
constexpr int kBlocosPorParte = 8;
// The ranges a read in parts is cut into, per part: each part takes the next one
// nobody has taken as it ends one, so a range that costs more than the others (the
// limits come from a sample) holds back little.
constexpr int kFaixasPorParte = 4;
// A branch of fewer rows is read whole: opening the parts' connections and sharing
// their instant (some 25 ms) would cost about what they save.
constexpr qint64 kLinhasEmPartes = 50000;
// Pages of the table whose keys place the ranges' limits.
constexpr qint64 kPaginasAmostra = 128;

// A part stopped because another failed or the file could not be written.
struct ParteParada {};

// The rows of the CSV file read in parts at once, each range's lines made by the part
// that reads it and written in the ranges' order by one thread. The ranges are those
// of the order's leading column between the limits, and the rows without it where the
// engine orders them (first on SQLite, last on PostgreSQL). False when the file could
// not be written; an engine's failure goes up as DbError once every part has stopped.
bool escreveCsvEmPartes(db::Connection& conexao, const FonteInventario& fonte, Tipo tipo, const std::vector<ColunaSaida>& colunas,
                        const QStringList& limites, int partes, QSaveFile& arquivo)
{
    struct Faixa {
        QString condicao;
        QVariantList params;
    };
    const bool chaveTexto = conexao.backend() == db::Backend::PostgreSQL && fonte.porCodigo && !fonte.agrupaFiliais;
    const QString chave = chaveTexto ? kChaveTexto : fonte.porCodigo ? QStringLiteral("nbook") : QStringLiteral("titulo");
    const QString limite = chaveTexto ? QStringLiteral("lower(cast(? as text))") : QStringLiteral("?");
    const Faixa nulos{chave + QStringLiteral(" is null"), {}};
    std::vector<Faixa> faixas;
    const bool nulosPrimeiro = conexao.backend() != db::Backend::PostgreSQL;
    if (nulosPrimeiro)
        faixas.push_back(nulos);
    for (qsizetype i = 0; i <= limites.size(); ++i) {
        Faixa f;
        QStringList condicoes;
        if (i > 0) {
            condicoes << chave + QStringLiteral(" >= ") + limite;
            f.params << limites[i - 1];
        }
        if (i < limites.size()) {
            condicoes << chave + QStringLiteral(" < ") + limite;
            f.params << limites[i];
        }
        f.condicao = condicoes.isEmpty() ? chave + QStringLiteral(" is not null") : condicoes.join(QStringLiteral(" and "));
        faixas.push_back(std::move(f));
    }
    if (!nulosPrimeiro)
        faixas.push_back(nulos);

    BlocosEmOrdem blocos(int(faixas.size()), kBlocosPorParte * partes);
    std::atomic<bool> gravou{true};
    std::thread escritor([&] {
        QByteArray bloco;
        while (blocos.proximo(bloco))
            if (arquivo.write(bloco) != bloco.size()) {
                gravou = false;
                blocos.para();
            }
    });
    // Each part takes the next range nobody has taken once it ends one.
    std::atomic<size_t> proxima{0};
    std::mutex m;
    std::exception_ptr falha;
    try {
        db::readInParallel(conexao, partes, [&](db::Connection& c, int) {
            try {
                // A range is a few per cent of the branch's rows: the server would rather
                // gather them by a bitmap of the index and sort them than walk the index
                // in order; walking it is several times faster.
                if (chaveTexto)
                    c.exec(QStringLiteral("set local enable_sort = off"));
                Bib::LinhaCsv linha;
                LidaSaida lida;
                LinhaSaidaInventario l;
                std::array<int, 3> comprimentos{};
                for (size_t f = proxima++; f < faixas.size(); f = proxima++) {
                    QByteArray bloco;
                    const ConsultaSaida q =
                        consultaSaida(c, fonte, tipo, true, faixas[f].condicao, faixas[f].params, chaveTexto);
                    db::readForward(c, q.sql, q.params, [&](const db::ForwardRow& r) {
                        tomaLinhaSaida(r, tipo, lida);
                        if (!lida.inteira)
                            return;
                        completaLinhaSaida(lida, l, comprimentos);
                        if (bloco.isEmpty())
                            bloco.reserve(kBlocoCsv + 1024);
                        bloco += linhaCsvSaida(linha, colunas, tipo, l);
                        if (bloco.size() >= kBlocoCsv && !blocos.entrega(int(f), std::exchange(bloco, QByteArray())))
                            throw ParteParada{};
                    });
                    if (!bloco.isEmpty() && !blocos.entrega(int(f), std::move(bloco)))
                        throw ParteParada{};
                    blocos.terminaFaixa(int(f));
                }
            } catch (const ParteParada&) {
            } catch (...) {
                {
                    std::lock_guard<std::mutex> g(m);
                    if (!falha)
                        falha = std::current_exception();
                }
                blocos.para();
            }
        });
    } catch (...) {
        std::lock_guard<std::mutex> g(m);
        if (!falha)
            falha = std::current_exception();
    }
    if (falha)
        blocos.para();
    escritor.join();
    if (falha)
        std::rethrow_exception(falha);
    return gravou;
}

// Where the ranges of the CSV read in parts begin, on PostgreSQL: the lowered codes of
// the branch's rows on a fixed sample of the table's pages, in their index's order, cut
// into `faixas` pieces of as many rows. Empty for a branch too short to be worth it.
QStringList limitesCsvEmPartes(db::Connection& conexao, const FonteInventario& fonte, int faixas)
{
    const qint64 paginas =
        conexao.scalar(QStringLiteral("select pg_relation_size(cast(? as regclass)) / 8192"), {fonte.tabela()}).toLongLong();
    if (paginas <= 0)
        return {};
    const double porcento = std::min(100.0, 100.0 * double(kPaginasAmostra) / double(paginas));
    QStringList amostra;
    db::readForward(conexao,
                    QStringLiteral("select lower(nbook::text) from %1 tablesample system (%2) repeatable (1) where filial = ? "
                                   "and nbook is not null order by 1")
                        .arg(fonte.tabela(), QString::number(porcento, 'f', 6)),
                    {fonte.filial}, [&](const db::ForwardRow& r) { amostra << r.text(0); });
    if (amostra.isEmpty() || double(amostra.size()) * 100.0 / porcento < double(kLinhasEmPartes))
        return {};
    QStringList limites;
    for (int i = 1; i < faixas; ++i) {
        const QString& k = amostra[qsizetype(i) * amostra.size() / faixas];
        if (limites.isEmpty() || limites.last() != k)
            limites << k;
    }
    return limites;
}

} // namespace

bool GravaCsvInventario(db::Connection& conexao, const FonteInventario& fonte, TipoRelatorioInventario tipo,
                        const QString& caminho)
{
    // A branch's rows by code come in order from its index on PostgreSQL, where the
    // server walking it over every row costs several times the writing: a long one is
    // read in parts at once. SQLite walks it fast enough on one thread.
    const int partes = db::parallelReadParts();
    if (partes > 1 && conexao.backend() == db::Backend::PostgreSQL && fonte.porCodigo && !fonte.agrupaFiliais
        && !conexao.inTransaction()) {
        const QStringList limites = limitesCsvEmPartes(conexao, fonte, partes * kFaixasPorParte);
        if (!limites.isEmpty())
            return GravaCsvInventarioEmPartes(conexao, fonte, tipo, caminho, limites, partes);
    }
    const std::vector<ColunaSaida>& colunas = colunasSaida(tipo);
    return gravaCsv(caminho, colunas, [&](QSaveFile& arquivo) { return escreveCsvInteiro(conexao, fonte, tipo, colunas, arquivo); });
}

bool GravaCsvInventarioEmPartes(db::Connection& conexao, const FonteInventario& fonte, TipoRelatorioInventario tipo,
                                const QString& caminho, const QStringList& limites, int partes)
{
    // The parts read what is committed: inside a transaction, whose rows this
    // connection alone sees, the rows are read whole.
    const std::vector<ColunaSaida>& colunas = colunasSaida(tipo);
    if (conexao.inTransaction() || partes < 1)
        return gravaCsv(caminho, colunas, [&](QSaveFile& arquivo) { return escreveCsvInteiro(conexao, fonte, tipo, colunas, arquivo); });
    return gravaCsv(caminho, colunas, [&](QSaveFile& arquivo) {
        return escreveCsvEmPartes(conexao, fonte, tipo, colunas, limites, partes, arquivo);
    });
}

} // namespace nvx::stock
