/*
 * Exports a branch's sales, returns and stock as CSV files, zips them and uploads the archive with
 * the aws command-line tool. The steps share state and run in order: PreparaPastas makes the CSV
 * folder and versao.txt, Config sets the CNPJ and the archive's folder and name, Cria writes the
 * CSV files and notes their names in escritos_, Compactar packs exactly those, and Envia sends the
 * result. DestinoBookInfo reads and checks the upload settings, while ClassesBookInfo gathers the
 * category tree as the products are written.
 */
#include "exchange/daily_files/arquivosbookinfo.h"
#include "core/bib/bib_textos.h"
#include "exchange/daily_files/arquivocsv.h"
#include "platform/archive/arquivozip.h"
#include "platform/base/currency.h"
#include "platform/base/digitos.h"
#include "platform/base/falha.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>

#include <stdexcept>

namespace nvx::exchange {

namespace {

// The sales of the period: sales, sales on invoice and sales at events, not
// written off as "0", of the logged-in branch.
const char* const vendasBookInfo = "c.op in ('2','I','L') and (c.bx is null or c.bx <> '0') "
                                   "and c.dtped >= ? and c.dtped < ? and c.filial = ?";

// Amounts go out as whole numbers without a decimal mark: 12,34 is written as 123400.
QString escala(Currency valor)
{
    return QString::number(valor.raw());
}

// Quantities use the same scale as amounts, so 3 units are written as 30000.
QString escalaQuantidade(qint64 quantidade)
{
    return QString::number(quantidade * Currency::Scale);
}

Currency moeda(const QVariant& v)
{
    return Currency::fromDouble(db::Field::toDouble(v));
}

QString texto(const QVariant& v)
{
    return v.toString().trimmed();
}

// The order's date as yyyymmdd, the hours and minutes of its time text, then "00".
QString carimbo(const QVariant& data, const QVariant& hora)
{
    const QString h = hora.toString();
    return db::Field::toDate(data).toString(QStringLiteral("yyyyMMdd")) + h.mid(0, 2) + h.mid(3, 2) + QStringLiteral("00");
}

// Turns a failed close into an exception, so Cria stops at the first file that cannot be put in
// place.
void fechaCsv(ArquivoCsv& arquivo)
{
    QString erro;
    if (!arquivo.fecha(&erro))
        throw std::runtime_error(erro.toStdString());
}

// The class nodes met while the products are written, kept in code order.
class ClassesBookInfo {
public:
    // Both name tables are loaded up front, so that inclui can look names up without a query for
    // each product.
    explicit ClassesBookInfo(db::Connection& c)
    {
        QSqlQuery& s = c.select(QStringLiteral("select codigo, nome from secao"));
        while (s.next())
            secoes_.insert(texto(s.value(0)), texto(s.value(1)));
        s.finish();
        QSqlQuery& e = c.select(QStringLiteral("select codigo, nome from espec"));
        while (e.next())
            especialidades_.insert(texto(e.value(0)), texto(e.value(1)));
        e.finish();
    }

    // Adds a class and its two ancestors, taking the code apart by position: one character for the
    // section, three for the subject, one for new or used. Example: 11231 adds 1 (Livros), 1123
    // (the name of espec 123) and 11231 (Produto Usado). The positions hold only when the subject
    // has three characters. Nodes already present are left alone, so repeated classes cost
    // nothing.
    void inclui(const QString& classe)
    {
        const QString raiz = classe.left(1);
        // The root has an empty parent. A section code not found in the table gets an empty name.
        if (!nos_.contains(raiz))
            nos_.insert(raiz, {raiz == QLatin1String("1") ? QStringLiteral("Livros") : secoes_.value(raiz), QString(), 1});
        const QString meio = classe.left(4);
        if (!nos_.contains(meio)) {
            const QString espec = classe.mid(1, 3);
            nos_.insert(meio, {espec == QLatin1String("000") ? QStringLiteral("Geral") : especialidades_.value(espec), raiz, 2});
        }
        if (!nos_.contains(classe))
            nos_.insert(classe, {classe.mid(4, 1) == QLatin1String("0") ? QStringLiteral("Produto Novo")
                                                                       : QStringLiteral("Produto Usado"),
                                 meio, 3});
    }

    // In the map's key order a code comes before the longer codes that begin with it, so a parent
    // is written before its children: 1, 1000, 10000.
    void grava(ArquivoCsv& arquivo) const
    {
        for (auto it = nos_.cbegin(); it != nos_.cend(); ++it)
            arquivo.linha({it.key(), it->nome.left(50), it->pai, QString::number(it->nivel)});
    }

private:
    // `pai` holds the key of the parent node, empty at level 1; `nivel` runs from 1 for the
    // section to 3 for new or used.
    struct No {
        QString nome;
        QString pai;
        int nivel;
    };
    QHash<QString, QString> secoes_;
    QHash<QString, QString> especialidades_;
    QMap<QString, No> nos_;
};

} // namespace

// Builds the code that ClassesBookInfo::inclui takes apart. Example: cst L, subj1 123 and statcd
// us give 11231; three empty values give 10000.
QString ClasseBookInfo(const QString& cst, const QString& subj1, const QString& statcd)
{
    const QString c = cst.trimmed();
    const QString s = subj1.trimmed();
    const QString st = statcd.trimmed().toUpper();
    // Used means exactly U or S, or US anywhere in the text; the upper-casing above makes the test
    // ignore case.
    const bool usado = st == QLatin1String("U") || st == QLatin1String("S") || st.contains(QLatin1String("US"));
    return (c.isEmpty() || c == QLatin1String("L") ? QStringLiteral("1") : c.left(1)) + (s.isEmpty() ? QStringLiteral("000") : s)
           + (usado ? QStringLiteral("1") : QStringLiteral("0"));
}

DestinoBookInfo DestinoBookInfo::configurado()
{
    const InstallSettings& s = installSettings();
    return {s.value(QStringLiteral("BookInfo/Bucket")).trimmed(), s.value(QStringLiteral("BookInfo/ChaveConta")).trimmed(),
            s.value(QStringLiteral("BookInfo/PastaDestino"), QStringLiteral("Norvane")).trimmed()};
}

// To be called before endereco, which joins the parts unchecked. The first part that fails decides
// the message.
bool DestinoBookInfo::valido(QString* erro) const
{
    // The storage's bucket names: 3 to 63 lower-case letters, digits, dots and hyphens,
    // beginning and ending with a letter or digit.
    static const QRegularExpression nomeBucket(QStringLiteral("^[a-z0-9][a-z0-9.-]{1,61}[a-z0-9]$"));
    static const QRegularExpression chaveConta(QStringLiteral("^[0-9A-Fa-f]{41}$"));
    // No slash and no leading dot are allowed, so the folder remains a single level of the
    // address.
    static const QRegularExpression nomePasta(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    // The pattern alone would let two dots in a row through, hence the second test.
    if (!nomeBucket.match(bucket).hasMatch() || bucket.contains(QLatin1String("..")))
        return falha(erro, QStringLiteral("BookInfo/Bucket não configurado ou inválido."));
    if (!chaveConta.match(chave).hasMatch())
        return falha(erro, QStringLiteral("BookInfo/ChaveConta não configurada ou inválida."));
    if (!nomePasta.match(pasta).hasMatch() || pasta.size() > 100)
        return falha(erro, QStringLiteral("BookInfo/PastaDestino inválida."));
    return true;
}

QString DestinoBookInfo::endereco(const QString& arquivo) const
{
    return QStringLiteral("s3://") + bucket + QLatin1Char('/') + chave + QLatin1Char('/') + pasta + QStringLiteral("/data/") + arquivo;
}

// The one list of file names: Cria removes old files by it and Compactar takes the archive's order
// from it. A CSV added to Cria must be added here too, or it will not be packed.
const QStringList& ArquivosBookInfo::nomesCsv()
{
    static const QStringList nomes{"loja.csv",   "produto.csv",   "classificacao.csv",   "venda.csv",  "vendaitem.csv",
                                   "status.csv", "devolucao.csv", "devolucaoitem.csv", "estoque.csv"};
    return nomes;
}

// The folder ends in a slash because the other paths are made by plain concatenation.
ArquivosBookInfo::ArquivosBookInfo(db::Connection& conexao, const QString& pastaPrograma, const QString& filial)
    : conexao_(conexao), pasta_(QDir(pastaPrograma).filePath(QStringLiteral("BookInfo")) + QLatin1Char('/')), filial_(filial)
{
}

void ArquivosBookInfo::PreparaPastas()
{
    QDir().mkpath(pastaCsv());
    const QString versao = pastaCsv() + QStringLiteral("versao.txt");
    // An existing versao.txt is left as it is, whatever it contains.
    if (QFile::exists(versao))
        return;
    QFile f(versao);
    if (f.open(QIODevice::WriteOnly))
        f.write("Yandeh Dados Externos v 8\r\n");
}

void ArquivosBookInfo::Config(const QDate& fim, const QDateTime& agora)
{
    // The folder follows the month of the period's end, the file name the moment of the run: a
    // period ending on 31 March 2026 goes to 202603/ even when it is sent in April.
    pastaArquivo_ = pasta_ + fim.toString(QStringLiteral("yyyyMM")) + QLatin1Char('/');
    QDir().mkpath(pastaArquivo_);
    // Kept as digits only, since it starts the archive's name and also fills the CNPJ columns in
    // Cria. That is why Config comes first.
    cnpj_ = SoDigitos(conexao_.scalar(QStringLiteral("select cgc from empresa where filial = ?"), {filial_}).toString());
    nomeArquivo_ = cnpj_ + QStringLiteral("_MOVIMENTO_") + agora.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".zip");
}

// Returns false when the period has no products sold, and throws when a CSV cannot be written.
// `passo` gets rising positions from 0 to 12 with gaps (4, 7 and 8 are not sent), so it should be
// read as a position and not as a count of calls.
bool ArquivosBookInfo::Cria(const QDate& fim, const QDate& inicio, const std::function<void(int)>& passo)
{
    const auto avanca = [&](int n) {
        if (passo)
            passo(n);
    };
    avanca(0);
    // Emptied before the early return, so a run with nothing to send leaves no names behind for
    // Compactar.
    escritos_.clear();
    // The values follow the order of the placeholders in vendasBookInfo. The end is the day after
    // `fim`, exclusive, so that the whole last day counts.
    const QVariantList periodo{inicio, fim.addDays(1), filial_};
    const QString vendas = QString::fromLatin1(vendasBookInfo);

    // The products sold in the period; none means there is nothing to send.
    struct Produto {
        QString nbook, isbn, titulo, classe, editora;
    };
    std::vector<Produto> produtos;
    {
        // The `in` subquery lists each book once however many times it was sold, and the left join
        // keeps books whose publisher has no fornec row.
        QSqlQuery& q = conexao_.select(
            QStringLiteral("select l.nbook, l.isbn1, l.title, l.cst, l.subj1, l.statcd, f.nome from livros l "
                           "left join fornec f on f.codigo = l.publisher "
                           "where l.nbook in (select m.nbook from ctr c join movcli m on m.nped = c.nped where ")
                + vendas + QStringLiteral(") order by l.nbook"),
            periodo);
        while (q.next())
            produtos.push_back({texto(q.value(0)), texto(q.value(1)), Bib::RetiraAspas(q.value(2).toString()),
                                ClasseBookInfo(q.value(3).toString(), q.value(4).toString(), q.value(5).toString()),
                                texto(q.value(6))});
        q.finish();
    }
    if (produtos.empty())
        return false;

    // Files of an earlier run never go into this run's archive.
    for (const QString& nome : nomesCsv())
        QFile::remove(pastaCsv() + nome);
    // Opens a CSV and notes its name for Compactar in one step, so a file created any other way
    // would stay out of the archive. The byte-order mark is the default; only loja.csv goes
    // without it.
    const auto abre = [&](const QString& nome, const char* cabecalho, bool marca = true) {
        escritos_ << nome;
        return std::make_unique<ArquivoCsv>(pastaCsv() + nome, QString::fromLatin1(cabecalho), marca);
    };

    {
        QSqlQuery& q = conexao_.select(
            QStringLiteral("select razsocial, cnae, endereco, num, cep, cidade, estado from empresa where filial = ?"), {filial_});
        // Without a row for the branch the line is still written with all its columns, the ones
        // from the table left empty.
        const bool achou = q.next();
        QStringList loja{cnpj_};
        for (int i = 0; i < 2; ++i)
            loja << (achou ? texto(q.value(i)) : QString());
        // Street and number are joined into the single ENDERECO column, so the query's indexes run
        // one ahead of the columns from here on.
        loja << (achou ? texto(q.value(2)) + QStringLiteral(", ") + texto(q.value(3)) : QString())
             << (achou ? SoDigitos(q.value(4).toString()) : QString()) << (achou ? texto(q.value(5)) : QString())
             << (achou ? texto(q.value(6)) : QString()) << QString() << QStringLiteral("LIVRARIA")
             << QStringLiteral("COMERCIO DE LIVROS") << QStringLiteral("LIVRARIA");
        q.finish();
        auto f = abre(QStringLiteral("loja.csv"), "CNPJ,RAZAO,CNAE,ENDERECO,CEP,CIDADE,UF,GRUPO,TIPO_LOJA,SEGMENTO,CANAL", false);
        f->linha(loja);
        fechaCsv(*f);
    }
    avanca(1);

    // Filled while produto.csv is written and saved right after it, so classificacao.csv holds
    // just the classes that the products use. The two blocks cannot change places.
    ClassesBookInfo classes(conexao_);
    {
        auto f = abre(QStringLiteral("produto.csv"), "CODIGO,EAN,DESCRICAO,UNIDADE,QTD,CLASSE,FABRICANTE,GRUPO_ECONOMICO,MARCA,"
                                                     "LINHA_VERSAO,CNPJ,SKU_UNITARIO,QTD_SKU_UNITARIO");
        for (const Produto& p : produtos) {
            // The ISBN fills both EAN and SKU_UNITARIO, and the publisher both FABRICANTE and
            // GRUPO_ECONOMICO. The fixed 10000 is one unit in the scaled form.
            f->linha({p.nbook, p.isbn, p.titulo, QStringLiteral("UN"), QStringLiteral("10000"), p.classe, p.editora, p.editora,
                      QString(), QString(), cnpj_, p.isbn, QStringLiteral("10000")});
            classes.inclui(p.classe);
        }
        fechaCsv(*f);
    }
    avanca(2);
    {
        auto f = abre(QStringLiteral("classificacao.csv"), "ID,DESCRICAO,PARENT,NIVEL");
        classes.grava(*f);
        fechaCsv(*f);
    }
    avanca(3);
    {
        auto f = abre(QStringLiteral("venda.csv"), "ID,CNPJ,CHECKOUT,TIMESTAMP,ACRESCIMO,DESCONTO,SUBTOTAL,STATUS,CPF_VENDEDOR");
        QSqlQuery& q = conexao_.select(QStringLiteral("select c.nped, c.caixa, c.dtped, c.hora, c.vlped, c.bx from ctr c where ")
                                           + vendas + QStringLiteral(" and c.vlped > 0 order by c.nped"),
                                       periodo);
        while (q.next())
            f->linha({texto(q.value(0)), cnpj_, texto(q.value(1)), carimbo(q.value(2), q.value(3)), QStringLiteral("0"),
                      QStringLiteral("0"), escala(moeda(q.value(4))),
                      texto(q.value(5)) == QLatin1String("0") ? QStringLiteral("2") : QStringLiteral("1"), QString()});
        q.finish();
        fechaCsv(*f);
    }
    avanca(5);
    {
        auto f = abre(QStringLiteral("vendaitem.csv"), "CNPJ,CHECKOUT,VENDA,SEQUENCIAL,PRODUTO,EAN,QTD,ACRESCIMO,DESCONTO,PRECO,SUBTOTAL");
        // The inner join with livros leaves out items whose book is not registered.
        QSqlQuery& q = conexao_.select(
            QStringLiteral("select c.nped, c.caixa, m.nbook, l.isbn1, m.qtde, m.prlista, m.vlvenda from ctr c "
                           "join movcli m on m.nped = c.nped join livros l on l.nbook = m.nbook where ")
                + vendas + QStringLiteral(" order by c.nped, m.nreg"),
            periodo);
        QString anterior;
        int sequencia = 0;
        while (q.next()) {
            const QString nped = texto(q.value(0));
            // Numbers the items within each order and relies on the query's sorting by order: rows
            // of orders 10, 10, 11 get 1, 2, 1.
            sequencia = nped == anterior ? sequencia + 1 : 1;
            anterior = nped;
            const qint64 qtde = q.value(4).toLongLong();
            // The gross value is list price times quantity, and the discount is what separates it
            // from vlvenda, the value of the whole line. Example: 2 copies at 50,00 sold for 90,00
            // give DESCONTO 100000, PRECO 500000 and SUBTOTAL 1000000.
            const Currency bruto = moeda(q.value(5)) * qtde;
            f->linha({cnpj_, texto(q.value(1)), nped, QString::number(sequencia), texto(q.value(2)), texto(q.value(3)),
                      escalaQuantidade(qtde), QStringLiteral("0"), escala(bruto - moeda(q.value(6))), escala(moeda(q.value(5))),
                      escala(bruto)});
        }
        q.finish();
        fechaCsv(*f);
    }
    avanca(6);
    const QVariantList doPeriodo{inicio, fim.addDays(1), filial_};
    // The period and branch alone, without the sales conditions, because the queries below choose
    // their own operations, including cancelled orders and returns.
    const QString periodoCtr = QStringLiteral("c.dtped >= ? and c.dtped < ? and c.filial = ?");
    {
        auto f = abre(QStringLiteral("status.csv"), "CNPJ,CHECKOUT,VENDA,TIMESTAMP,STATUS");
        // Sales with op 2 get status 1; orders with op 0 whose bx is 2 get status 2.
        QSqlQuery& q = conexao_.select(QStringLiteral("select c.nped, c.caixa, c.dtped, c.hora, c.op from ctr c where ") + periodoCtr
                                           + QStringLiteral(" and (c.op = '2' or (c.op = '0' and c.bx = '2')) order by c.nped"),
                                       doPeriodo);
        while (q.next())
            f->linha({cnpj_, texto(q.value(1)), texto(q.value(0)), carimbo(q.value(2), q.value(3)),
                      texto(q.value(4)) == QLatin1String("2") ? QStringLiteral("1") : QStringLiteral("2")});
        q.finish();
        fechaCsv(*f);
    }
    avanca(9);
    {
        QSqlQuery& q = conexao_.select(QStringLiteral("select c.nped, c.dtped, c.hora from ctr c where ") + periodoCtr
                                           + QStringLiteral(" and c.op = '4' order by c.nped"),
                                       doPeriodo);
        std::unique_ptr<ArquivoCsv> f;
        while (q.next()) {
            // The file is created at the first row. A period without returns therefore makes no
            // file and adds no name to escritos_, and the archive goes without it.
            if (!f)
                f = abre(QStringLiteral("devolucao.csv"), "ID,CNPJ,TIMESTAMP,MOTIVO");
            f->linha({texto(q.value(0)), cnpj_, carimbo(q.value(1), q.value(2)), QString()});
        }
        q.finish();
        if (f)
            fechaCsv(*f);
    }
    avanca(10);
    {
        QSqlQuery& q = conexao_.select(
            QStringLiteral("select c.nped, m.nbook, l.isbn1, l.title, m.prunit, m.qtde from ctr c "
                           "join movcli m on m.nped = c.nped join livros l on l.nbook = m.nbook where ")
                + periodoCtr + QStringLiteral(" and c.op = '4' order by c.nped, m.nreg"),
            doPeriodo);
        std::unique_ptr<ArquivoCsv> f;
        QString anterior;
        int sequencia = 0;
        while (q.next()) {
            // Created at the first item only, as with devolucao.csv.
            if (!f)
                f = abre(QStringLiteral("devolucaoitem.csv"),
                         "ID,CNPJ,SEQUENCIAL,CODIGO_PRODUTO,EAN_DUN,DESCRICAO,VALOR_UNITARIO,QUANTIDADE");
            const QString nped = texto(q.value(0));
            sequencia = nped == anterior ? sequencia + 1 : 1;
            anterior = nped;
            // The unit value of a return comes from prunit, whereas vendaitem.csv takes prlista.
            f->linha({nped, cnpj_, QString::number(sequencia), texto(q.value(1)), texto(q.value(2)),
                      Bib::RetiraAspas(q.value(3).toString()), escala(moeda(q.value(4))),
                      escalaQuantidade(q.value(5).toLongLong())});
        }
        q.finish();
        if (f)
            fechaCsv(*f);
    }
    avanca(11);
    {
        auto f = abre(QStringLiteral("estoque.csv"), "CNPJ,CODIGO_PRODUTO,EAN_DUN,DESCRICAO,QUANTIDADE,DATA_ESTOQUE");
        // Taken once, so that all stock rows without an update time carry the same moment.
        const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        // The stock is the sum of four balances, with null counted as 0. Books whose sum is zero
        // or negative are left out.
        QSqlQuery& q = conexao_.select(
            QStringLiteral("select e.nbook, l.isbn1, l.title, e.qt, e.dtatu from (select nbook, dtatu, "
                           "coalesce(disp, 0) + coalesce(exame, 0) + coalesce(dp, 0) + coalesce(ev, 0) as qt "
                           "from estoque where filial = ?) e join livros l on l.nbook = e.nbook where e.qt > 0 order by l.title"),
            {filial_});
        while (q.next()) {
            const QDateTime atualizado = db::Field::toDateTime(q.value(4));
            // Appending four zeros scales the whole number as escalaQuantidade does: 7 becomes
            // 70000.
            f->linha({cnpj_, texto(q.value(0)), texto(q.value(1)), Bib::RetiraAspas(q.value(2).toString()),
                      QString::number(q.value(3).toLongLong()) + QStringLiteral("0000"),
                      atualizado.isValid() ? atualizado.toString(QStringLiteral("yyyyMMddHHmmss")) : agora});
        }
        q.finish();
        fechaCsv(*f);
    }
    avanca(12);
    return true;
}

// Packs the files of the last Cria, in the order of nomesCsv, with versao.txt at the end. That
// file is added without a check, so PreparaPastas must have made it.
bool ArquivosBookInfo::Compactar(QString* erro)
{
    QList<QPair<QString, QString>> entradas;
    for (const QString& nome : nomesCsv())
        if (escritos_.contains(nome))
            entradas.append({nome, pastaCsv() + nome});
    entradas.append({QStringLiteral("versao.txt"), pastaCsv() + QStringLiteral("versao.txt")});
    const QString arquivo = pastaArquivo_ + nomeArquivo_;
    QFile::remove(arquivo);
    QString motivo;
    if (!archive::ArquivoZip::compacta(arquivo, entradas, &motivo)) {
        // The detailed reason goes to the log; the caller gets only the general text. The partial
        // archive is removed, so that Envia will not find one to send.
        qWarning().noquote() << QStringLiteral("BookInfo: ") + motivo;
        QFile::remove(arquivo);
        return falha(erro, QStringLiteral("Erro na compactação do arquivo."));
    }
    return true;
}

// Blocks until the upload ends or its time runs out. Every failure gives the caller the same text,
// with the details that are known going to the log. `situacao` receives a text for each stage and
// an empty one at the end, which lets the caller clear its display.
bool ArquivosBookInfo::Envia(const std::function<void(const QString&)>& situacao, QString* erro)
{
    const auto mostra = [&](const QString& t) {
        if (situacao)
            situacao(t);
    };
    const QString falhaEnvio = QStringLiteral("Ocorreu erro ao enviar o arquivo BOOKINFO");
    const DestinoBookInfo destino = DestinoBookInfo::configurado();
    QString motivo;
    // Checked before the first status text, so this return has nothing to clear.
    if (!destino.valido(&motivo)) {
        qWarning().noquote() << QStringLiteral("BookInfo: ") + motivo;
        return falha(erro, falhaEnvio);
    }
    mostra(QStringLiteral("Copiando Arquivo BookInfo..."));
    if (!QFile::exists(pastaArquivo_ + nomeArquivo_)) {
        mostra(QString());
        return falha(erro, falhaEnvio);
    }
    mostra(QStringLiteral("Criando Arquivo de Envio..."));
    const QString aws = QStandardPaths::findExecutable(QStringLiteral("aws"));
    if (aws.isEmpty()) {
        qWarning().noquote() << QStringLiteral("BookInfo: o programa aws não foi encontrado no caminho de busca.");
        mostra(QString());
        return falha(erro, falhaEnvio);
    }
    mostra(QStringLiteral("Enviando Arquivo para BookInfo..."));
    QProcess envio;
    // Running in the archive's folder lets the tool take the bare file name as its source.
    envio.setWorkingDirectory(pastaArquivo_);
    envio.setProgram(aws);
    // The arguments go to the program as a list, without a shell, so no quoting is needed.
    envio.setArguments({QStringLiteral("s3"), QStringLiteral("cp"), nomeArquivo_, destino.endereco(nomeArquivo_)});
    envio.start();
    const int limite = installSettings().intValue(QStringLiteral("BookInfo/TempoEnvio"), 300);
    bool ok = envio.waitForStarted();
    // The limit is in seconds, 300 by default. A setting of 0 or less still waits one second, as a
    // negative wait would have no end in QProcess.
    if (ok && !envio.waitForFinished(qMax(1, limite) * 1000)) {
        qWarning().noquote() << QStringLiteral("BookInfo: o envio passou de %1 s e foi interrompido.").arg(limite);
        envio.kill();
        // Gives the killed process up to five seconds to end before `envio` is destroyed.
        envio.waitForFinished(5000);
        ok = false;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    ok = ok && envio.exitStatus() == QProcess::NormalExit && envio.exitCode() == 0;
    // The tool echoes the destination, and with it the account folder key: the trace
    // keeps the key masked, as the settings store does.
    QString saidaErro = QString::fromLocal8Bit(envio.readAllStandardError().trimmed());
    // The key cannot be empty here because valido demanded 41 digits; replacing an empty text
    // would scatter asterisks through the whole message.
    saidaErro.replace(destino.chave, QStringLiteral("****"));
    if (!saidaErro.isEmpty())
        qWarning().noquote() << QStringLiteral("BookInfo (aws): ") + saidaErro;
    mostra(QString());
    return ok || falha(erro, falhaEnvio);
}

} // namespace nvx::exchange
