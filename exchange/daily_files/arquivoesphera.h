#pragma once
// The daily sales file of the Esphera service: the branch's sales, returns and their
// cancellations of a period, left in the ESPHERA folder for the service's own
// software to collect.
#include <QDate>
#include <QString>
#include <functional>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange {

class ArquivoEsphera {
public:
    ArquivoEsphera(db::Connection& conexao, const QString& pastaPrograma, const QString& filial);

    // The folder ESPHERA (made) and the file "VENDAS_" + `hoje` as yyyymmdd + ".txt".
    void Config(const QDate& hoje);
    // Writes the rows of `inicio` to `fim`, both included; false with no file written
    // when there is none. A file of the same day keeps its earlier rows: the day's
    // file is written again with them and the new ones, each order once (the newer
    // line wins), in order-number order, through a temporary file renamed into place.
    // `passo` gets the row count first and then each row written. A file that cannot
    // be written throws, leaving the earlier file as it was.
    bool Cria(const QDate& fim, const QDate& inicio, const std::function<void(int, int)>& passo = {});

    QString pasta() const { return pasta_; }
    QString caminho() const { return pasta_ + nome_; }

private:
    db::Connection& conexao_;
    QString pasta_;
    QString filial_;
    QString nome_;
};

// A line's value: the program-wide decimal comma and only the decimals it needs
// (123,45; 50; -7,5).
QString ValorEsphera(qint64 centesimosDeCentavo);

} // namespace nvx::exchange
