#include "exchange/catalog_data/exportacaocatalogo.h"
#include "core/bib/bib_datas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <stdexcept>

using nvx::core::principal;

namespace nvx::exchange::catalog_data {

namespace {

QString bandeira(const QVariant& v)
{
    return !v.isNull() && v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
}

// The "I" line of a product, empty when a value does not fit its form.
QString linhaProduto(const QVariantMap& valores)
{
    QVariantMap v = valores;
    v[QStringLiteral("ATIVO")] = bandeira(v.value(QStringLiteral("ATIVO")));
    v[QStringLiteral("FLAGPR")] = bandeira(v.value(QStringLiteral("FLAGPR")));
    v[QStringLiteral("FLAGDADOS")] = bandeira(v.value(QStringLiteral("FLAGDADOS")));
    const QVariant cst = v.value(QStringLiteral("CST"));
    v[QStringLiteral("CST")] = cst.isNull() ? QStringLiteral("1") : cst.toString().trimmed().left(1);
    std::vector<CampoCatalogo> campos = CamposRegistro(RegistroCatalogo::Produto);
    if (v.value(QStringLiteral("DESCRICAO")).toString().size() <= 5)
        campos.pop_back();
    bool cabe = true;
    QString linha = MontaLinha(QLatin1Char('I'), campos, v, &cabe);
    if (!cabe)
        return QString();
    // A product without a discount carries six zeros there, without the comma, as
    // every receiving installation expects.
    if (v.value(QStringLiteral("DISC")).isNull())
        linha.replace(kPosicaoDesconto - 1, 6, QStringLiteral("000000"));
    return linha;
}

// A line of `registro` from a row, empty when a value does not fit its field.
QString linhaCabida(QChar letra, RegistroCatalogo registro, const QVariantMap& v)
{
    bool cabe = true;
    const QString linha = MontaLinha(letra, CamposRegistro(registro), v, &cabe);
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
    QString (*monta)(const QVariantMap&);
};

const GrupoCatalogo& grupoFornecedores()
{
    static const GrupoCatalogo g{RegistroCatalogo::Fornecedor, "cliforn", " and tipo='F'", "codigo", "NOME",
                                 [](const QVariantMap& v) {
                                     return linhaCabida(QLatin1Char('F'), RegistroCatalogo::Fornecedor, v);
                                 }};
    return g;
}

const GrupoCatalogo& grupoTipos()
{
    static const GrupoCatalogo g{RegistroCatalogo::TipoProduto, "tipo_produto", "", "codigo", "NOME",
                                 [](const QVariantMap& v) {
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

QString marcadoresSql(size_t n)
{
    QStringList r;
    for (size_t i = 0; i < n; ++i)
        r << QStringLiteral("?");
    return r.join(QLatin1Char(','));
}

// The 'T' mark of exactly the rows of `codigos` set to `valor` ('S' or null).
void trocaMarcasCatalogo(db::Connection& c, const GrupoCatalogo& g, const std::vector<QString>& codigos,
                         const QString& valor)
{
    for (size_t i = 0; i < codigos.size(); i += kBlocoMarcas) {
        const size_t n = std::min(kBlocoMarcas, codigos.size() - i);
        const QVariantList p(codigos.begin() + qsizetype(i), codigos.begin() + qsizetype(i + n));
        c.exec(QStringLiteral("update %1 set cadlocal=%2 where cadlocal='T'%3 and %4 in (%5)")
                   .arg(QLatin1String(g.tabela), valor, QLatin1String(g.condicao), QLatin1String(g.chave),
                        marcadoresSql(n)),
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
        conexao_.exec(QStringLiteral("update livros set cadlocal='T' where cadlocal='S'"));
        conexao_.exec(QStringLiteral("update cliforn set cadlocal='T' where cadlocal='S' and tipo='F'"));
        conexao_.exec(QStringLiteral("update tipo_produto set cadlocal='T' where cadlocal='S'"));

        // Each group's rows in code order, with the columns its record carries. A row
        // whose value does not fit its field is left out and goes back to 'S', to
        // travel in the next file once corrected.
        const auto grupo = [&](const GrupoCatalogo& g, QStringList& linhas, std::vector<QString>& codigos) {
            // Read straight from the driver, forward only: a file carries many rows.
            QSqlQuery& q = conexao_.select(QStringLiteral("select %1 from %2 where cadlocal='T'%3 order by %4")
                                               .arg(colunasDoRegistro(CamposRegistro(g.registro)),
                                                    QLatin1String(g.tabela), QLatin1String(g.condicao),
                                                    QLatin1String(g.chave)));
            const QSqlRecord campos = q.record();
            QStringList nomes;
            for (int i = 0; i < campos.count(); ++i)
                nomes << campos.fieldName(i).toUpper();
            std::vector<QString> descartados;
            while (q.next()) {
                QVariantMap v;
                for (int i = 0; i < nomes.size(); ++i)
                    v.insert(nomes[i], q.value(i));
                const QString codigo = v.value(QString::fromLatin1(g.chave).toUpper()).toString();
                const QString linha = g.monta(v);
                if (linha.isEmpty()) {
                    Avisos << QStringLiteral("O ítem ") + codigo + QStringLiteral(" ")
                                  + v.value(QString::fromLatin1(g.nome)).toString().trimmed()
                                  + QStringLiteral(" não será exportado. Verifique.");
                    descartados.push_back(codigo);
                    continue;
                }
                linhas << linha;
                codigos.push_back(codigo);
            }
            q.finish();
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
    arquivo.write(CodificaLinhas(linhas));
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
        conexao_.exec(QStringLiteral("update logus set nped=? where nped=0 and nreg in (%1)").arg(marcadoresSql(n)), p);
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
