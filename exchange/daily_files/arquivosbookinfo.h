#pragma once
// The daily package of the BookInfo market-data service: nine CSV files and the
// version file of a period's sales, returns and stock, packed into one ZIP archive
// and sent to the service's storage with the AWS command-line tool.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange {

// Where the archive goes: "s3://" + bucket + "/" + the account folder key + "/" +
// folder + "/data/", from the installation settings `BookInfo/Bucket`,
// `BookInfo/ChaveConta` (41 hexadecimal characters) and `BookInfo/PastaDestino`
// ("Norvane" when not set). Each value is checked before the tool is started, so no
// setting can add an argument or reach another place.
struct DestinoBookInfo {
    QString bucket;
    QString chave;
    QString pasta;

    static DestinoBookInfo configurado();
    // False with the reason when a value does not hold.
    bool valido(QString* erro) const;
    QString endereco(const QString& arquivo) const;
};

class ArquivosBookInfo {
public:
    ArquivosBookInfo(db::Connection& conexao, const QString& pastaPrograma, const QString& filial);

    // Makes BookInfo/ and BookInfo/csv/ and writes versao.txt when it is missing.
    void PreparaPastas();
    // The archive folder of the period's end month (made) and the archive's name,
    // the company's CNPJ digits + "_MOVIMENTO_" + `agora` as yyyymmddhhnnss + ".zip".
    void Config(const QDate& fim, const QDateTime& agora);
    // Writes the CSV files of the branch's sales from `inicio` to `fim`, both
    // included, `passo` moving the gauge (its maximum is 14). False with no file
    // written when the period has no sales; a file or database failure throws,
    // leaving no half file under a final name.
    bool Cria(const QDate& fim, const QDate& inicio, const std::function<void(int)>& passo = {});
    // Packs the files this run wrote and versao.txt, each deflated under its bare name.
    bool Compactar(QString* erro);
    // Sends the archive from its folder with `aws s3 cp`, started without a shell and
    // ended after `BookInfo/TempoEnvio` seconds (300); true only on exit code 0. The
    // tool's error output goes to the trace. `situacao` shows each step's text.
    bool Envia(const std::function<void(const QString&)>& situacao, QString* erro);

    QString pastaBookInfo() const { return pasta_; }
    QString pastaCsv() const { return pasta_ + QStringLiteral("csv/"); }
    QString pastaArquivo() const { return pastaArquivo_; }
    QString nomeArquivo() const { return nomeArquivo_; }
    QString cnpj() const { return cnpj_; }
    // The CSV files the last Cria wrote, in the order they are packed.
    QStringList escritos() const { return escritos_; }

    // The nine files the package may hold, in packing order.
    static const QStringList& nomesCsv();

private:
    db::Connection& conexao_;
    QString pasta_;
    QString filial_;
    QString pastaArquivo_;
    QString nomeArquivo_;
    QString cnpj_;
    QStringList escritos_;
};

// A product's class code: its `cst` ("1" when empty or "L"), its `subj1` ("000" when
// empty) and "1" for a used copy or "0"; `statcd` holds one character, so a copy is
// used when it is "U" or "S" or holds "US".
QString ClasseBookInfo(const QString& cst, const QString& subj1, const QString& statcd);

} // namespace nvx::exchange
