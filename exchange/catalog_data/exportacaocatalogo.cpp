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
#include <stdexcept>

using nvx::core::principal;

namespace nvx::exchange::catalog_data {

namespace {

// The current row of `q` as a map of its columns in upper case.
QVariantMap linhaDaConsulta(db::Query& q)
{
    QVariantMap r;
    for (int i = 0; i < q.fieldCount(); ++i)
        r[q.field(i).name().toUpper()] = q.field(i).isNull() ? QVariant() : q.field(i).value();
    return r;
}

QString bandeira(const QVariant& v)
{
    return !v.isNull() && v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
}

// The "I" line of a product, empty when a value does not fit its form.
QString linhaProduto(QVariantMap v)
{
    v[QStringLiteral("ATIVO")] = bandeira(v.value(QStringLiteral("ATIVO")));
    v[QStringLiteral("FLAGPR")] = bandeira(v.value(QStringLiteral("FLAGPR")));
    v[QStringLiteral("FLAGDADOS")] = bandeira(v.value(QStringLiteral("FLAGDADOS")));
    const QVariant cst = v.value(QStringLiteral("CST"));
    v[QStringLiteral("CST")] = cst.isNull() ? QStringLiteral("1") : cst.toString().trimmed().left(1);
    std::vector<CampoCatalogo> campos = CamposRegistro(RegistroCatalogo::Produto);
    if (v.value(QStringLiteral("DESCRICAO")).toString().size() <= 5)
        campos.pop_back();
    bool cabe = true;
    const QString linha = MontaLinha(QLatin1Char('I'), campos, v, &cabe);
    return cabe ? linha : QString();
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
    std::vector<QString> descartados;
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

        db::Query q(&conexao_);
        q.setSql(QStringLiteral("select * from cliforn where cadlocal='T' and tipo='F' order by codigo"));
        q.open();
        for (; !q.eof(); q.next()) {
            const QVariantMap v = linhaDaConsulta(q);
            fornecedores << MontaLinha(QLatin1Char('F'), CamposRegistro(RegistroCatalogo::Fornecedor), v);
            fornecedores_.push_back(v.value(QStringLiteral("CODIGO")).toString());
        }
        q.close();
        q.setSql(QStringLiteral("select * from tipo_produto where cadlocal='T' order by codigo"));
        q.open();
        for (; !q.eof(); q.next()) {
            const QVariantMap v = linhaDaConsulta(q);
            tipos << MontaLinha(QLatin1Char('T'), CamposRegistro(RegistroCatalogo::TipoProduto), v);
            tipos_.push_back(v.value(QStringLiteral("CODIGO")).toString());
        }
        q.close();
        q.setSql(QStringLiteral("select * from livros where cadlocal='T' order by nbook"));
        q.open();
        for (; !q.eof(); q.next()) {
            const QVariantMap v = linhaDaConsulta(q);
            const QString nbook = v.value(QStringLiteral("NBOOK")).toString();
            const QString linha = linhaProduto(v);
            if (linha.isEmpty()) {
                Avisos << QStringLiteral("O ítem ") + nbook + QStringLiteral(" ") + v.value(QStringLiteral("AUTHOR")).toString().trimmed()
                              + QStringLiteral(" não será exportado. Verifique.");
                descartados.push_back(nbook);
                continue;
            }
            produtos << linha;
            livros_.push_back(nbook);
        }
        q.close();
        // A product left out waits for the next file, once corrected.
        for (const QString& nbook : descartados)
            conexao_.exec(QStringLiteral("update livros set cadlocal='S' where nbook=?"), {nbook});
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
    for (const QString& nbook : livros_)
        conexao_.exec(QStringLiteral("update livros set cadlocal=null where nbook=? and cadlocal='T'"), {nbook});
    for (const QString& codigo : fornecedores_)
        conexao_.exec(QStringLiteral("update cliforn set cadlocal=null where codigo=? and tipo='F' and cadlocal='T'"),
                      {codigo});
    for (const QString& codigo : tipos_)
        conexao_.exec(QStringLiteral("update tipo_produto set cadlocal=null where codigo=? and cadlocal='T'"), {codigo});
    for (qint64 nreg : logs_)
        conexao_.exec(QStringLiteral("update logus set nped=? where nreg=? and nped=0"), {numero_ + 1, nreg});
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
