#include "cash/tests/caixateste.h"
#include "core/sistema/tdm.h"

namespace nvx::cash::teste {

void CaixaTest::SetUp()
{
    SistemaTest::SetUp();
    hoje_ = scalar(conn().dialect().serverNowQuery()).toDateTime().date();
    exec(QStringLiteral("insert into fpg (codigo, nome, ctarec) values ('R$', 'Dinheiro', ?), ('CH', 'Cheque', ?), "
                        "('CL', 'Credito Cliente', ?), ('CR', 'Cartao', ?), ('BR', 'Boleto', ?)"),
         {false, false, false, true, true});
}

void CaixaTest::movfin(const char* caixa, const char* fpg, double valor, const QDate& data, int nped,
                       const char* descricao, const char* filial)
{
    exec(QStringLiteral("insert into movfin (dc, tipo, baixa, caixa, fpg, vlpgto, dtlcto, dtvencto, nped, descricao, "
                        "filial, ndocto, nf) values ('C', 'C', 'N', ?, ?, ?, ?, ?, ?, ?, ?, '', 0)"),
         {QString::fromLatin1(caixa), QString::fromLatin1(fpg), valor, data, data, nped, QString::fromLatin1(descricao),
          QString::fromLatin1(filial)});
}

void CaixaTest::sgrsup(const char* tipo, const char* caixa, const char* fpg, double valor, const QDate& data,
                       const char* obs, const char* filial)
{
    exec(QStringLiteral("insert into sgrsup (tipo, caixa, fpg, valor, data, hora, obs, filial, operador) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?, 'MARIA')"),
         {QString::fromLatin1(tipo), QString::fromLatin1(caixa), QString::fromLatin1(fpg), valor,
          QDateTime(data, QTime(0, 0)), QDateTime(data, QTime(10, 0)), QString::fromLatin1(obs),
          QString::fromLatin1(filial)});
}

QString CaixaTest::retrato()
{
    QStringList r;
    for (const char* sql : {"select count(*) from ctrcx", "select count(*) from movfin where nfecha is not null",
                            "select count(*) from sgrsup where nfecha is not null",
                            "select count(*) from movfin where vldesc is null", "select count(*) from sgrsup",
                            "select coalesce(max(ultimo), 0) from proxcod where serie like 'CX%'"})
        r << scalar(QString::fromLatin1(sql)).toString();
    return r.join(QLatin1Char('/'));
}

} // namespace nvx::cash::teste
