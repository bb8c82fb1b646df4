/*
 * Prepares a register's workstation and database for the cash tests and gives them helpers to
 * insert rows and read results back. SetUp replaces global workstation settings and TearDown puts
 * them back, so one test does not leak into the next. The insert helpers leave nfecha unset, so
 * their rows count as open to the cash code.
 */
#include "cash/tests/caixateste.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"

#include <QFile>

using nvx::core::DM;

namespace nvx::cash::teste {

void CaixaTest::SetUp()
{
    SistemaTest::SetUp();
    // The workstation of register 1, its receipt printer writing to a file.
    auto& p = nvx::core::principal();
    // The order of this list is the index order TearDown uses; a setting added in one place has to
    // be added in the other.
    antes_ = {p.vNCaixa, p.vModImp, p.vImpPed, p.vMiniImpPed, p.vImprConsumidor};
    p.vNCaixa = QStringLiteral("1");
    p.vModImp = QStringLiteral("Laser");
    p.vMiniImpPed = QStringLiteral("Epson");
    saida_ = dir_.filePath(QStringLiteral("cupom.prn"));
    // The "FILE:" port sends the receipt to a file in the test's temporary directory, where
    // impresso() finds it.
    p.vImpPed = QStringLiteral("FILE:") + saida_;
    p.vImprConsumidor.clear();
    // Today comes from the database server, as the cash code stamps rows with the server's clock;
    // the local date could differ around midnight.
    hoje_ = scalar(conn().dialect().serverNowQuery()).toDateTime().date();
    exec(QStringLiteral("insert into fpg (codigo, nome, ctarec) values ('R$', 'Dinheiro', ?), ('CH', 'Cheque', ?), "
                        "('CL', 'Credito Cliente', ?), ('CR', 'Cartao', ?), ('BR', 'Boleto', ?)"),
         {false, false, false, true, true});
    exec(QString::fromUtf8("insert into empresa (filial, nome, ltimbre1) values ('001', 'Livraria São João', "
                           "'Livraria São João Ltda')"));
    // The dataset was opened before the branch row existed, so it is reopened to read it.
    DM->Empr.close();
    DM->Empr.open();
}

void CaixaTest::TearDown()
{
    SistemaTest::TearDown();
    auto& p = nvx::core::principal();
    p.vNCaixa = antes_[0];
    p.vModImp = antes_[1];
    p.vImpPed = antes_[2];
    p.vMiniImpPed = antes_[3];
    p.vImprConsumidor = antes_[4];
}

QString CaixaTest::impresso()
{
    QFile f(saida_);
    // A file that cannot be opened, as when nothing was printed, reads as empty text.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

void CaixaTest::movfin(const char* caixa, const char* fpg, double valor, const QDate& data, int nped,
                       const char* descricao, const char* filial)
{
    // One date serves as both posting date and due date.
    exec(QStringLiteral("insert into movfin (dc, tipo, baixa, caixa, fpg, vlpgto, dtlcto, dtvencto, nped, descricao, "
                        "filial, ndocto, nf) values ('C', 'C', 'N', ?, ?, ?, ?, ?, ?, ?, ?, '', 0)"),
         {QString::fromLatin1(caixa), QString::fromLatin1(fpg), valor, data, data, nped, QString::fromLatin1(descricao),
          QString::fromLatin1(filial)});
}

void CaixaTest::sgrsup(const char* tipo, const char* caixa, const char* fpg, double valor, const QDate& data,
                       const char* obs, const char* filial)
{
    // The day goes in at midnight and the hour as 10:00 of that day, the same two-column layout
    // the recording code writes.
    exec(QStringLiteral("insert into sgrsup (tipo, caixa, fpg, valor, data, hora, obs, filial, operador) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?, 'MARIA')"),
         {QString::fromLatin1(tipo), QString::fromLatin1(caixa), QString::fromLatin1(fpg), valor,
          QDateTime(data, QTime(0, 0)), QDateTime(data, QTime(10, 0)), QString::fromLatin1(obs),
          QString::fromLatin1(filial)});
}

QString CaixaTest::retrato()
{
    // The figures are joined in query order: "0/0/0/3/2/0" means no closing, no closed rows, three
    // receipts with a null discount, two withdrawals or supplies and no "CX" number drawn.
    QStringList r;
    for (const char* sql : {"select count(*) from ctrcx", "select count(*) from movfin where nfecha is not null",
                            "select count(*) from sgrsup where nfecha is not null",
                            "select count(*) from movfin where vldesc is null", "select count(*) from sgrsup",
                            "select coalesce(max(ultimo), 0) from proxcod where serie like 'CX%'"})
        r << scalar(QString::fromLatin1(sql)).toString();
    return r.join(QLatin1Char('/'));
}

} // namespace nvx::cash::teste
