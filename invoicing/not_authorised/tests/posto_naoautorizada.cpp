// A workstation settling a not-authorised note, in a process of its own, for the test
// of two workstations at once:
//   posto_naoautorizada BASE PEDIDO ACAO
// runs ACAO ("Emitir" or "Inutilizar") on the note of PEDIDO of the server's database
// BASE as the screen does, the authority answering after a pause, and prints "ok" or
// the refusal on one line.
#include "core/sistema/principal.h"
#include "core/testing/postoteste.h"
#include "invoicing/not_authorised/acoesnaoautorizada.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>

using namespace nvx;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        std::fprintf(stderr, "uso: base pedido acao\n");
        return 2;
    }
    nvx::testing::PostoTeste posto(QStringLiteral("pg"), a[1]);
    db::Connection& c = posto.conexao();
    invoicing::NotaNaoAutorizada n;
    {
        QSqlQuery& q = c.select(QStringLiteral("select nf, serie, tpnf, es, cliforn, tipocf, xml from nfiscal where nped=?"),
                                {a[2].toInt()});
        if (q.next()) {
            n.nped = a[2].toInt();
            n.nf = int(db::Field::toInt(q.value(0)));
            n.serie = q.value(1).toString().trimmed();
            n.tpnf = q.value(2).toString().trimmed();
            n.es = q.value(3).toString().trimmed();
            n.cliforn = q.value(4).toString().trimmed();
            n.tipocf = q.value(5).toString().trimmed();
            n.xml = q.value(6).toString().trimmed();
        }
        q.finish();
    }
    invoicing::AcoesNaoAutorizada acoes(c, QStringLiteral("001"));
    try {
        const invoicing::AcaoNaNota acao(c, n.nped);
        acoes.ConfereListada(n.nped);
        // The authority's answer takes a while.
        QThread::msleep(800);
        if (a[3] == QLatin1String("Inutilizar")) {
            c.exec(QStringLiteral("insert into nfinutil (filial, nf, serie, status) values ('001', ?, ?, 'I')"),
                   {n.nf, n.serie});
            acoes.RetiraNota(n);
        } else {
            c.exec(QStringLiteral("update nfiscal set statusnf=0 where nped=?"), {n.nped});
        }
        std::printf("ok\n");
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
    }
    return 0;
}
