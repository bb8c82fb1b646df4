// A buyer's workstation, in a process of its own, for the test of two sending one
// supplier order to Catavento at once:
//   posto_fornecedor BASE NPED INSTANTE CHAVE CA
// puts the items of order NPED of the PostgreSQL database BASE on the order screen,
// takes the installation's secret key from the file CHAVE and trusts the stand-in's
// CA file CA, waits until the moment INSTANTE (milliseconds since the epoch) so that
// both send together, sends the order to Catavento and prints the messages it showed.
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/tfrmsincapi.h"
#include "orders/tests/postoteste.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "sales/registrovendas.h"
#include "sales/tfrmped.h"

#include <QDateTime>
#include <QLabel>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>

using namespace nvx;

int main(int argc, char** argv)
{
    const QStringList a = nvx::testing::ArgumentosPosto(argc, argv, 6, "base nped instante chave ca");
    if (a.isEmpty())
        return 2;
    InstallSettings& ajustes = installSettings();
    ajustes.set(QStringLiteral("Segredo/ArquivoChave"), a[4]);
    ajustes.set(QStringLiteral("Rede/ArquivoCA"), a[5]);
    ajustes.set(QStringLiteral("Rede/TempoConexao"), 3);
    nvx::testing::PostoComTelas posto(a[1], [] { sales::registraTelas(); }, stdout);
    const int nped = a[2].toInt();
    core::contexto().Op = QStringLiteral("Pedido");
    core::contexto().vTipoCF = QStringLiteral("F");
    exchange::TFrmSincAPI api;
    exchange::FrmSincAPI = &api;
    {
        sales::TFrmPed tela;
        db::MemDataSet& itens = core::DM->AuxPed;
        itens.createDataSet();
        QSqlQuery& q = core::DM->connection().select(
            QStringLiteral("SELECT p.NREG, p.NBOOK, p.QTDE, l.ISBN1, l.TITLE FROM PEDFOR p JOIN LIVROS l ON l.NBOOK = p.NBOOK "
                           "WHERE p.NPED = ? ORDER BY p.NREG"),
            {nped});
        while (q.next()) {
            itens.append();
            itens[QStringLiteral("NREG")] = q.value(0).toLongLong();
            itens[QStringLiteral("NPED")] = nped;
            itens[QStringLiteral("NBOOK")] = q.value(1).toString();
            itens[QStringLiteral("QTDE")] = q.value(2).toInt();
            itens[QStringLiteral("ISBN")] = q.value(3).toString();
            itens[QStringLiteral("TITULO")] = q.value(4).toString();
            itens.post();
        }
        q.finish();
        tela.LblNPed->setText(QString::number(nped));
        // As "&Email" finds the supplier on-line: its row current in the active list.
        if (!api.FornecedorOnLine(QStringLiteral("000200")))
            return 3;
        const qint64 espera = a[3].toLongLong() - QDateTime::currentMSecsSinceEpoch();
        if (espera > 0)
            QThread::msleep(static_cast<unsigned long>(espera));
        try {
            tela.EnviaPedidoCatavento();
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.messageWithDetail() + QStringLiteral(" SQL: ") + e.sql()));
            return 4;
        }
    }
    exchange::FrmSincAPI = nullptr;
    return 0;
}
