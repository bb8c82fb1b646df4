#include "stock/inventario/saidainventario.h"

#include "core/bib/bib_formato.h"
#include "platform/base/currency.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/sheet/escritorxlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <filesystem>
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

// The widths of the text columns (code, NCM, description): their longest value, read
// in one pass before the rows are streamed (a sheet of constant memory takes its
// widths first).
std::array<int, 3> largurasTextoSaida(db::Connection& conexao, const FonteInventario& fonte)
{
    QVariantList params;
    QString sql = QStringLiteral("select max(length(nbook)), max(length(ncm)), max(length(titulo)) from %1").arg(fonte.tabela());
    if (!fonte.agrupaFiliais) {
        sql += QStringLiteral(" where filial = ?");
        params << fonte.filial;
    }
    std::array<int, 3> l{0, 0, 0};
    QSqlQuery& q = conexao.select(sql, params);
    if (q.next())
        for (int i = 0; i < 3; ++i)
            l[size_t(i)] = q.value(i).toInt();
    q.finish();
    return l;
}

} // namespace

void LeLinhasInventario(db::Connection& conexao, const FonteInventario& fonte,
                        const std::function<void(const LinhaSaidaInventario&)>& linha)
{
    QVariantList params;
    QString sql = QStringLiteral("select nbook, ncm, titulo, sdant, consig, exame, outs, disp, preco from %1")
                      .arg(fonte.tabela());
    if (!fonte.agrupaFiliais) {
        sql += QStringLiteral(" where filial = ?");
        params << fonte.filial;
    }
    sql += fonte.porCodigo ? QStringLiteral(" order by nbook") : QStringLiteral(" order by titulo, nbook");
    QSqlQuery& q = conexao.select(sql, params);
    LinhaSaidaInventario l;
    while (q.next()) {
        l.nbook = q.value(0).toString().trimmed();
        l.ncm = q.value(1).toString().trimmed();
        l.titulo = q.value(2).toString().trimmed();
        l.sdant = q.value(3).toInt();
        l.consig = q.value(4).toInt();
        l.exame = q.value(5).toInt();
        l.outs = q.value(6).toInt();
        l.disp = q.value(7).toInt();
        l.preco = q.value(8).toDouble();
        linha(l);
    }
    q.finish();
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
        const std::array<int, 3> textos = largurasTextoSaida(conexao, fonte);
        for (int c = 0; c < int(colunas.size()); ++c) {
            const ColunaSaida& col = colunas[size_t(c)];
            int largura = int(QString::fromUtf8(col.planilha).size());
            if (col.campo == CampoSaida::Codigo || col.campo == CampoSaida::Ncm || col.campo == CampoSaida::Descricao)
                largura = std::max(largura, textos[size_t(col.campo)]);
            else if (!ehTextoSaida(col.campo))
                largura = std::max(largura, 12);
            p.larguraColuna(c, largura + 2);
        }
        p.escreve(0, 1, QString(empresa + tituloPlanilhaInventario(tipo) + textoData), Estilo::Negrito);
        for (int c = 0; c < int(colunas.size()); ++c)
            p.escreve(1, c, QString::fromUtf8(colunas[size_t(c)].planilha), Estilo::Negrito);
        int linha = 2;
        std::vector<qint64> somas(colunas.size(), 0);
        Currency valorProprio;
        LeLinhasInventario(conexao, fonte, [&](const LinhaSaidaInventario& l) {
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
    QStringList cabecalho;
    for (const ColunaSaida& c : colunas)
        cabecalho << QString::fromUtf8(c.csv);
    const QByteArray fim("\r\n");
    arquivo.write(toWindows1252(cabecalho.join(QLatin1Char(';'))) + fim);
    QStringList campos;
    LeLinhasInventario(conexao, fonte, [&](const LinhaSaidaInventario& l) {
        if (tipo == Tipo::Interno ? false : QtdeSaidaInventario(tipo, l) <= 0)
            return;
        campos.clear();
        for (const ColunaSaida& c : colunas) {
            if (ehTextoSaida(c.campo))
                campos << textoSaida(c.campo, l);
            else if (c.campo == CampoSaida::Preco)
                campos << Bib::FormataNumero("###,##0.00", l.preco);
            else if (c.campo == CampoSaida::Valor)
                campos << Bib::FormataNumero("###,##0.00", ValorInventario(QtdeSaidaInventario(tipo, l), l.preco));
            else
                campos << QString::number(inteiroSaida(tipo, c.campo, l));
        }
        arquivo.write(toWindows1252(campos.join(QLatin1Char(';'))) + fim);
    });
    return arquivo.commit();
}

} // namespace nvx::stock
