#include "exchange/catalog_data/exportacaocatalogo.h"
#include "core/bib/bib_datas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"
#include "platform/db/query.h"
#include "platform/db/sqlparams.h"
#include "platform/base/windows1252.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

using nvx::core::principal;

namespace nvx::exchange::catalog_data {

namespace {

QString bandeira(const QVariant& v)
{
    return !v.isNull() && v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
}

// The "I" line of a product from its values in the order of the record's fields (its
// flags and CST set to their written forms there), empty when a value does not fit.
QString linhaProduto(QVariantList& v)
{
    const std::vector<CampoCatalogo>& campos = CamposRegistro(RegistroCatalogo::Produto);
    static const int ativo = PosicaoCampo(campos, "ATIVO"), flagpr = PosicaoCampo(campos, "FLAGPR"),
                     flagdados = PosicaoCampo(campos, "FLAGDADOS"), cst = PosicaoCampo(campos, "CST"),
                     descricao = PosicaoCampo(campos, "DESCRICAO"), desconto = PosicaoCampo(campos, "DISC");
    for (const int i : {ativo, flagpr, flagdados})
        v[i] = bandeira(v.at(i));
    v[cst] = v.at(cst).isNull() ? QStringLiteral("1") : v.at(cst).toString().trimmed().left(1);
    // Without a description of more than five characters the line ends before it.
    const int quantos = v.at(descricao).toString().size() <= 5 ? int(campos.size()) - 1 : int(campos.size());
    bool cabe = true;
    QString linha = MontaLinhaDeValores(QLatin1Char('I'), campos, v, &cabe, quantos);
    if (!cabe)
        return QString();
    // A product without a discount carries six zeros there, without the comma, as
    // every receiving installation expects.
    if (v.at(desconto).isNull())
        linha.replace(kPosicaoDesconto - 1, 6, QStringLiteral("000000"));
    return linha;
}

// A line of `registro` from a row, empty when a value does not fit its field.
QString linhaCabida(QChar letra, RegistroCatalogo registro, const QVariantList& v)
{
    bool cabe = true;
    const QString linha = MontaLinhaDeValores(letra, CamposRegistro(registro), v, &cabe);
    return cabe ? linha : QString();
}

// One group of the file: the table whose marked rows it carries, keyed by `chave`
// and named in the warning by `nome`.
struct GrupoCatalogo {
    RegistroCatalogo registro;
    const char* tabela;
    const char* condicao; // the rows of the table the group takes
    const char* chave;
    const char* nome;
    QString (*monta)(QVariantList&); // from the row's values in the order of the record's fields
};

const GrupoCatalogo& grupoFornecedores()
{
    static const GrupoCatalogo g{RegistroCatalogo::Fornecedor, "cliforn", " and tipo='F'", "codigo", "NOME",
                                 [](QVariantList& v) {
                                     return linhaCabida(QLatin1Char('F'), RegistroCatalogo::Fornecedor, v);
                                 }};
    return g;
}

const GrupoCatalogo& grupoTipos()
{
    static const GrupoCatalogo g{RegistroCatalogo::TipoProduto, "tipo_produto", "", "codigo", "NOME",
                                 [](QVariantList& v) {
                                     return linhaCabida(QLatin1Char('T'), RegistroCatalogo::TipoProduto, v);
                                 }};
    return g;
}

const GrupoCatalogo& grupoLivros()
{
    static const GrupoCatalogo g{RegistroCatalogo::Produto, "livros", "", "nbook", "AUTHOR", &linhaProduto};
    return g;
}

// The columns a record carries, for the select list.
QString colunasDoRegistro(const std::vector<CampoCatalogo>& campos)
{
    QStringList r;
    for (const CampoCatalogo& c : campos)
        r << QString::fromLatin1(c.coluna).toLower();
    return r.join(QStringLiteral(", "));
}

// Marks are moved this many codes a statement.
constexpr size_t kBlocoMarcas = 500;

// The 'T' mark of exactly the rows of `codigos` set to `valor` ('S' or null): on the
// server in one statement joining the codes, bound as one array (a few key lookups
// for a small file, one pass over the table for a large one); on SQLite a list of
// codes a statement.
void trocaMarcasCatalogo(db::Connection& c, const GrupoCatalogo& g, const std::vector<QString>& codigos,
                         const QString& valor)
{
    if (codigos.empty())
        return;
    if (c.backend() == db::Backend::PostgreSQL) {
        c.exec(QStringLiteral("update %1 set cadlocal=%2 from unnest(cast(? as citext[])) k(c) where cadlocal='T'%3 and %4=k.c")
                   .arg(QLatin1String(g.tabela), valor, QLatin1String(g.condicao), QLatin1String(g.chave)),
               {db::arrayLiteral(QVariantList(codigos.begin(), codigos.end()))});
        return;
    }
    for (size_t i = 0; i < codigos.size(); i += kBlocoMarcas) {
        const size_t n = std::min(kBlocoMarcas, codigos.size() - i);
        const QVariantList p(codigos.begin() + qsizetype(i), codigos.begin() + qsizetype(i + n));
        // The mark compared as an expression ("+"): the codes' key finds the rows, not
        // the index of the marked ones, which holds every row of the file.
        c.exec(QStringLiteral("update %1 set cadlocal=%2 where +cadlocal='T'%3 and %4 in (%5)")
                   .arg(QLatin1String(g.tabela), valor, QLatin1String(g.condicao), QLatin1String(g.chave),
                        db::placeholders(qsizetype(n))),
               p);
    }
}

const char* letraDoLog(const QString& op)
{
    if (op == QLatin1String("LvExcl"))
        return "E";
    if (op == QLatin1String("EdExcl"))
        return "X";
    if (op == QLatin1String("JuntarLv"))
        return "J";
    return "U";
}

} // namespace

ExportacaoCatalogo::ExportacaoCatalogo(db::Connection& conexao, ProgressoCatalogo progresso)
    : conexao_(conexao), progresso_(std::move(progresso))
{
}

bool ExportacaoCatalogo::CriaArqExpDados(int tipo)
{
    return CriaArqExpDados(tipo == 1);
}

bool ExportacaoCatalogo::CriaArqExpDados(bool congresso)
{
    NomeArquivo.clear();
    Caminho.clear();
    Avisos.clear();
    livros_.clear();
    fornecedores_.clear();
    tipos_.clear();
    logs_.clear();
    const QString status = QStringLiteral("Criando arquivo de Inclusão/Alteração de dados ...");
    if (progresso_)
        progresso_(status, 0, 0);
    if (!congresso && exchange::TemSinc(conexao_))
        return true;

    const QString filial = principal().vFilial;
    QStringList fornecedores, tipos, produtos, delecoes;
    {
        // The marks and the selection under the company row's lock: two workstations
        // building at once take each changed row into one file only.
        db::Transaction t(conexao_);
        conexao_.exec(QStringLiteral("update empresa set nvbatual=nvbatual where filial=?"), {filial});
        numero_ = conexao_.scalar(QStringLiteral("select coalesce(nvbatual, 0) from empresa where filial=?"), {filial})
                      .toInt();

        // Each group's changed rows marked 'T' (with those still marked by a file never
        // delivered) and read in code order, with the columns its record carries: on the
        // server in the one statement that marks them, on SQLite (where a marking
        // statement returning its rows takes longer than the two) by a second one. A
        // row whose value does not fit its field is left out and goes back to 'S', to
        // travel in the next file once corrected.
        const bool sqlite = conexao_.backend() == db::Backend::SQLite;
        const auto grupo = [&](const GrupoCatalogo& g, QStringList& linhas, std::vector<QString>& codigos) {
            const std::vector<CampoCatalogo>& campos = CamposRegistro(g.registro);
            const QString tabela = QLatin1String(g.tabela), condicao = QLatin1String(g.condicao),
                          chaveSql = QLatin1String(g.chave), colunas = colunasDoRegistro(campos);
            if (sqlite)
                conexao_.exec(QStringLiteral("update %1 set cadlocal='T' where cadlocal='S'%2").arg(tabela, condicao));
            const QString sql =
                sqlite ? QStringLiteral("select %1 from %2 where cadlocal='T'%3 order by %4").arg(colunas, tabela, condicao, chaveSql)
                       : QStringLiteral("with m as (update %1 set cadlocal='T' where cadlocal in ('S', 'T')%2 returning %3)"
                                        " select * from m order by %4")
                             .arg(tabela, condicao, colunas, chaveSql);
            const int chave = PosicaoCampo(campos, g.chave), nome = PosicaoCampo(campos, g.nome);
            // Read front to back through the engine's own client, on a thread of its own
            // while this one makes the lines: a file carries many rows, each value taken
            // by its place, which is its field's in the record.
            const qsizetype colunasLidas = qsizetype(campos.size());
            std::vector<QString> descartados;
            db::readForwardAhead<QVariantList>(
                conexao_, sql, {},
                [colunasLidas](const db::ForwardRow& r, QVariantList& v) {
                    v.resize(colunasLidas);
                    for (qsizetype i = 0; i < colunasLidas; ++i)
                        v[i] = r.value(int(i));
                },
                [&](QVariantList& v) {
                    QString codigo = v.at(chave).toString();
                    QString linha = g.monta(v);
                    if (linha.isEmpty()) {
                        Avisos << QStringLiteral("O ítem ") + codigo + QStringLiteral(" ")
                                      + v.at(nome).toString().trimmed() + QStringLiteral(" não será exportado. Verifique.");
                        descartados.push_back(std::move(codigo));
                        return;
                    }
                    linhas << std::move(linha);
                    codigos.push_back(std::move(codigo));
                });
            trocaMarcasCatalogo(conexao_, g, descartados, QStringLiteral("'S'"));
        };
        grupo(grupoFornecedores(), fornecedores, fornecedores_);
        grupo(grupoTipos(), tipos, tipos_);
        grupo(grupoLivros(), produtos, livros_);
        db::Query q(&conexao_);
        q.setSql(QStringLiteral("select nreg, op, cliforn, nbook from logus where op in ('LvExcl', 'EdExcl', "
                                "'JuntarLv', 'JuntarEd') and nped=0 order by nreg"));
        q.open();
        for (; !q.eof(); q.next()) {
            delecoes << QString::fromLatin1(letraDoLog(q[QStringLiteral("OP")].asString().trimmed()))
                            + q[QStringLiteral("CLIFORN")].asString().trimmed() + q[QStringLiteral("NBOOK")].asString().trimmed();
            logs_.push_back(q[QStringLiteral("NREG")].asLargeInt());
        }
        t.commit();
    }

    const int total = int(fornecedores.size() + tipos.size() + produtos.size() + delecoes.size());
    if (total == 0) {
        if (congresso)
            ui::showMessage(QStringLiteral("Não existem dados incluidos/alterados para gerar o arquivo"));
        return true;
    }
    QVariantMap cab;
    cab[QStringLiteral("NUMERO")] = numero_ + 1;
    cab[QStringLiteral("QTDE")] = total + 1;
    cab[QStringLiteral("DATA")] = Bib::DataHoraServidor().date();
    QStringList linhas{MontaLinha(QLatin1Char('N'), CamposRegistro(RegistroCatalogo::Cabecalho), cab)};
    linhas << fornecedores << tipos << produtos << delecoes;
    if (progresso_)
        progresso_(status, total, total);

    const QString pasta = PastaIntercambio();
    if (pasta.isEmpty())
        return false;
    const QString nome = NomeArquivoDados(numero_);
    // Written under a temporary name and renamed: no half file under the final name.
    QSaveFile arquivo(pasta + nome);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    arquivo.write(toWindows1252Lines(linhas));
    if (!arquivo.commit())
        return false;
    NomeArquivo = nome;
    Caminho = pasta + nome;
    return true;
}

void ExportacaoCatalogo::GravaExpDados()
{
    if (NomeArquivo.isEmpty())
        return;
    const QString filial = principal().vFilial;
    db::Transaction t(conexao_);
    conexao_.exec(QStringLiteral("update empresa set nvbatual=nvbatual where filial=?"), {filial});
    const int atual =
        conexao_.scalar(QStringLiteral("select coalesce(nvbatual, 0) from empresa where filial=?"), {filial}).toInt();
    if (atual != numero_)
        throw std::runtime_error(QStringLiteral("O arquivo %1 já foi registrado por outra estação.").arg(NomeArquivo).toStdString());
    trocaMarcasCatalogo(conexao_, grupoLivros(), livros_, QStringLiteral("null"));
    trocaMarcasCatalogo(conexao_, grupoFornecedores(), fornecedores_, QStringLiteral("null"));
    trocaMarcasCatalogo(conexao_, grupoTipos(), tipos_, QStringLiteral("null"));
    for (size_t i = 0; i < logs_.size(); i += kBlocoMarcas) {
        const size_t n = std::min(kBlocoMarcas, logs_.size() - i);
        QVariantList p{numero_ + 1};
        for (size_t j = i; j < i + n; ++j)
            p << logs_[j];
        conexao_.exec(QStringLiteral("update logus set nped=? where nped=0 and nreg in (%1)").arg(db::placeholders(qsizetype(n))), p);
    }
    conexao_.exec(QStringLiteral("update empresa set nvbatual=coalesce(nvbatual, 0)+1 where filial=?"), {filial});
    t.commit();
    if (core::DM && core::DM->Empr.active()) {
        core::DM->Empr.refresh();
        core::DM->Empr.locate(QStringLiteral("FILIAL"), filial);
    }
}

void registraExportacaoCatalogo()
{
    exchange::fabricaExportacaoDados() = [] {
        return std::make_unique<ExportacaoCatalogo>(core::DM->connection());
    };
}

} // namespace nvx::exchange::catalog_data
