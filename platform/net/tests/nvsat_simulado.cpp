// A stand-in of the coupon program that runs beside the SAT device: it takes the
// invoice rows waiting for a coupon (NFISCAL.STATUSNF 5, TPNF "CE"), writes each
// coupon file "AD<key>.xml" after the SAT layout 0.08 and sets the row to 8 with the
// key, or to 9 with a reason.
//
//   nvsat_simulado ENGINE BASE FOLDER MODE [SECONDS]
//
// ENGINE "sqlite" with BASE the database file, or "pg" with BASE a database of the
// test server (NVX_TEST_PG_*). FOLDER is the workstation's SAT folder (the company's
// NF-e folder + "/SAT" + the SAT series); the coupon goes to its "VENDAS/yyyymm/".
// MODE:
//   rapido   answers 8 SECONDS (0.3) after it saw the row, the current month's folder;
//   nunca    never answers;
//   tarde    takes the row at once and holds it while issuing, answers 8 after
//            SECONDS (21), whatever the row became meanwhile;
//   recusa   answers 9 after SECONDS (0.3) with the reason "Código 1999 - Rejeição:
//            SAT bloqueado";
//   virada   answers as "rapido" with the coupon dated and filed in the month of the
//            sale's record (a sale recorded before the month turned).
// It prints "PRONTO" once it watches the rows and runs until killed.
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

namespace {

QString DigitoChave(const QString& chave43)
{
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return QString::number(resto < 2 ? 0 : 11 - resto);
}

QString Decimal(double v)
{
    return QString::number(v, 'f', 2);
}

// The coupon of order `nped` issued at `quando`: its key and its file's text.
QString Cupom(nvx::db::Connection& c, int nped, const QDateTime& quando, QString& chave)
{
    QString cnpj = c.scalar(QStringLiteral("select cgc from empresa")).toString().remove(QRegularExpression(QStringLiteral("\\D")));
    if (cnpj.size() != 14)
        cnpj = QStringLiteral("11111111111111");
    const QString serieSAT = QStringLiteral("900004019");
    const QString nCFe = QStringLiteral("%1").arg(nped % 1000000, 6, 10, QLatin1Char('0'));
    const QString cNF = QStringLiteral("%1").arg((nped * 7919) % 1000000, 6, 10, QLatin1Char('0'));
    const QString base = QStringLiteral("35") + quando.toString(QStringLiteral("yyMM")) + cnpj + QStringLiteral("59")
                         + serieSAT + nCFe + cNF;
    chave = base + DigitoChave(base);
    const double total = c.scalar(QStringLiteral("select vlped from ctr where nped=?"), {nped}).toDouble();
    QString itens;
    int n = 0;
    QSqlQuery& q = c.select(QStringLiteral("select m.nbook, coalesce(l.title, m.nbook), m.qtde, m.prunit from movcli m"
                                           " left join livros l on l.nbook=m.nbook where m.nped=? order by m.nreg"),
                            {nped});
    while (q.next()) {
        ++n;
        const QString titulo = q.value(1).toString().toHtmlEscaped();
        itens += QStringLiteral("    <det nItem='%1'>\n      <prod><cProd>%2</cProd><xProd>%3</xProd><NCM>49019900</NCM>"
                                "<CFOP>5102</CFOP><uCom>UN</uCom>\n        <qCom>%4.0000</qCom><vUnCom>%5</vUnCom>"
                                "<vProd>%6</vProd><indRegra>A</indRegra><vItem>%6</vItem></prod>\n"
                                "      <imposto><ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
                                "</imposto>\n    </det>\n")
                     .arg(n)
                     .arg(q.value(0).toString().trimmed().toHtmlEscaped(), titulo)
                     .arg(q.value(2).toInt())
                     .arg(Decimal(q.value(3).toDouble()), Decimal(q.value(2).toInt() * q.value(3).toDouble()));
    }
    return QStringLiteral(
               "<?xml version='1.0' encoding='UTF-8'?>\n<CFe>\n  <infCFe Id='CFe%1' versao='0.08' versaoDadosEnt='0.08' "
               "versaoSB='020000'>\n    <ide>\n      <cUF>35</cUF><cNF>%2</cNF><mod>59</mod><nserieSAT>%3</nserieSAT>"
               "<nCFe>%4</nCFe>\n      <dEmi>%5</dEmi><hEmi>%6</hEmi><cDV>%7</cDV><tpAmb>2</tpAmb>\n"
               "      <CNPJ>16716114000172</CNPJ><signAC>SGR</signAC><assinaturaQRCODE>Q2</assinaturaQRCODE>"
               "<numeroCaixa>1</numeroCaixa>\n    </ide>\n    <emit>\n      <CNPJ>%8</CNPJ><xNome>LIVRARIA TESTE LTDA</xNome>\n"
               "      <enderEmit><xLgr>RUA</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><xMun>SAO PAULO</xMun>"
               "<CEP>01310100</CEP></enderEmit>\n      <IE>111111111111</IE><cRegTrib>1</cRegTrib>"
               "<indRatISSQN>S</indRatISSQN>\n    </emit>\n    <dest/>\n")
               .arg(chave, cNF, serieSAT, nCFe, quando.toString(QStringLiteral("yyyyMMdd")),
                    quando.toString(QStringLiteral("HHmmss")), chave.right(1), cnpj)
           + itens
           + QStringLiteral("    <total><ICMSTot><vProd>%1</vProd></ICMSTot><vCFe>%1</vCFe></total>\n"
                            "    <pgto><MP><cMP>01</cMP><vMP>%1</vMP></MP></pgto>\n"
                            "    <infAdic><infCpl>PEDIDO %2</infCpl></infAdic>\n  </infCFe>\n</CFe>\n")
                 .arg(Decimal(total))
                 .arg(nped);
}

bool GravaCupom(const QString& pasta, const QDateTime& quando, const QString& chave, const QString& texto)
{
    const QString mes = pasta + QStringLiteral("/VENDAS/") + quando.toString(QStringLiteral("yyyyMM"));
    if (!QDir().mkpath(mes))
        return false;
    QFile f(mes + QStringLiteral("/AD") + chave + QStringLiteral(".xml"));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto.toUtf8()) > 0;
}

// Issues the coupon of `nped` and sets the row to 8 while `guarda` holds.
void Emite(nvx::db::Connection& c, const QString& pasta, int nped, const QDateTime& quando, const QString& guarda)
{
    QString chave;
    const QString texto = Cupom(c, nped, quando, chave);
    if (GravaCupom(pasta, quando, chave, texto))
        c.exec(QStringLiteral("update nfiscal set statusnf=8, xml=? where nped=?") + guarda, {chave, nped});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) {
        std::fprintf(stderr, "uso: nvsat_simulado ENGINE BASE FOLDER MODE [SECONDS]\n");
        return 2;
    }
    const QString motor = a.at(1), base = a.at(2), pasta = a.at(3), modo = a.at(4);
    const double segundos = a.size() > 5 ? a.at(5).toDouble() : (modo == QLatin1String("tarde") ? 21.0 : 0.3);
    nvx::db::ConnectionParams p;
    if (motor == QLatin1String("pg")) {
        p = nvx::testing::postgresParams(base);
    } else {
        p.backend = nvx::db::Backend::SQLite;
        p.file = base;
    }
    p.lockTimeoutSeconds = 60;
    nvx::db::Connection c;
    c.open(p);
    std::printf("PRONTO\n");
    std::fflush(stdout);
    QSet<int> tratados;
    QMap<int, QElapsedTimer> vistos;
    QMap<int, QDateTime> registros;
    for (;;) {
        QSqlQuery& q = c.select(
            QStringLiteral("select nped, dtemissao from nfiscal where statusnf=5 and tpnf='CE' order by nped"));
        while (q.next()) {
            const int nped = q.value(0).toInt();
            if (tratados.contains(nped) || vistos.contains(nped))
                continue;
            vistos[nped].start();
            registros[nped] = q.value(1).toDateTime();
        }
        for (auto it = vistos.begin(); it != vistos.end();) {
            const int nped = it.key();
            if (modo == QLatin1String("nunca")) {
                tratados << nped;
                it = vistos.erase(it);
                continue;
            }
            if (modo == QLatin1String("tarde")) {
                // Issuing: the row is held until the coupon is written.
                c.beginTransaction();
                c.exec(QStringLiteral("update nfiscal set statusnf=statusnf where nped=?"), {nped});
                QThread::msleep(static_cast<unsigned long>(segundos * 1000));
                Emite(c, pasta, nped, QDateTime::currentDateTime(), QString());
                c.commit();
            } else if (it.value().elapsed() < qint64(segundos * 1000)) {
                ++it;
                continue;
            } else if (modo == QLatin1String("recusa")) {
                c.exec(QStringLiteral("update nfiscal set statusnf=9, retorno_sefaz=? where nped=? and statusnf=5"),
                       {QStringLiteral("Código 1999 - Rejeição: SAT bloqueado"), nped});
            } else {
                const QDateTime registro = registros.value(nped);
                const QDateTime quando = modo == QLatin1String("virada") && registro.isValid()
                                             ? QDateTime(registro.date(), QTime(23, 59, 59))
                                             : QDateTime::currentDateTime();
                Emite(c, pasta, nped, quando, QStringLiteral(" and statusnf=5"));
            }
            tratados << nped;
            it = vistos.erase(it);
        }
        QThread::msleep(50);
    }
}
