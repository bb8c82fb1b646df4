#include "stock/inventario/saidainventario.h"

#include "core/bib/bib_formato.h"
#include "core/bib/bib_saidalinhas.h"
#include "platform/base/currency.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"
#include "platform/sheet/escritorxlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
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
    QVariantList params;
    const QString colunas = QStringLiteral("nbook, ncm, titulo, sdant, consig, exame, outs, disp, preco");
    QString sql = QStringLiteral("select %1 from %2").arg(colunas, fonte.tabela());
    if (!fonte.agrupaFiliais) {
        sql += QStringLiteral(" where filial = ?");
        params << fonte.filial;
    }
    const QString ordem = fonte.porCodigo ? QStringLiteral(" order by nbook") : QStringLiteral(" order by titulo, nbook");
    sql += ordem;
    // The condition of ListadaInventario, on the quantity the report type lists.
    if (soListadas && listagem && *listagem != Tipo::Interno) {
        const QString condicao = *listagem == Tipo::Consignado ? QStringLiteral("consig >= 1") : QStringLiteral("sdant >= 1");
        // SQLite checks it as it walks the index. PostgreSQL, told of it, reckons the
        // rows fewer and would rather read the whole table and sort it before the first
        // row: it filters the branch's rows as they come from the index instead (the
        // inner statement is kept whole by its offset, and its order carries out).
        if (conexao.backend() == db::Backend::PostgreSQL)
            sql = QStringLiteral("select %1 from (%2 offset 0) s where %3%4").arg(colunas, sql, condicao, ordem);
        else
            sql.insert(sql.indexOf(ordem), (fonte.agrupaFiliais ? QStringLiteral(" where ") : QStringLiteral(" and ")) + condicao);
    }
    // Read forward through the engine's own library on a thread of its own while this
    // one writes: each row as it comes, a few hundred held at most on either engine
    // (the outputs of a branch run to hundreds of thousands). That thread only steps
    // the statement and copies the fields' bytes (into buffers kept from batch to
    // batch); the texts are built here, where the writing waits less than the reading.
    struct Lida {
        LinhaSaidaInventario l;
        std::array<std::string, 3> bytes;
        std::array<int, 3> comprimentos{};
        bool inteira = false;
    };
    LinhaSaidaInventario l;
    std::array<int, 3> comprimentos{};
    db::readForwardAhead<Lida>(
        conexao, sql, params,
        [&listagem](const db::ForwardRow& r, Lida& lida) {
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
        },
        [&](const Lida& lida) {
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

bool GravaCsvInventario(db::Connection& conexao, const FonteInventario& fonte, TipoRelatorioInventario tipo,
                        const QString& caminho)
{
    const std::vector<ColunaSaida>& colunas = colunasSaida(tipo);
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    Bib::LinhaCsv linha;
    for (const ColunaSaida& c : colunas)
        linha.campo(QString::fromUtf8(c.csv));
    arquivo.write(linha.termina());
    leLinhasSaida(conexao, fonte, tipo, true, [&](const LinhaSaidaInventario& l, const std::array<int, 3>&) {
        if (!ListadaInventario(tipo, l))
            return;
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
        arquivo.write(linha.termina());
    });
    return arquivo.commit();
}

} // namespace nvx::stock
