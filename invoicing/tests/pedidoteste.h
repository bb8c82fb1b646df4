#pragma once
// The order a test or a benchmark invoices: a branch in SP with a normal-regime
// company row, a customer, the payment forms, a product type, the state rates, the
// accountants of two branches and a carrier, and the order buffers open with that
// customer put on the party buffer.
#include "invoicing/nfe_service/argumentosnfe.h"

#include <QDate>
#include <QString>

namespace nvx::core {
class TDM;
}

namespace nvx::invoicing::teste {

struct Item {
    QString nbook = QStringLiteral("000101");
    QString isbn = QStringLiteral("9788535902778");
    QString titulo = QStringLiteral("DOM CASMURRO");
    int qtde = 1;
    double prlista = 50;
    double prunit = 50;
    double valor = 50;
    QString cst = QStringLiteral("41");
    QString cfop = QStringLiteral("5102");
    QString orig = QStringLiteral("0");
    QString ncm = QStringLiteral("49019900");
    double baseicms = 0, aliqicms = 0, vicms = 0;
    double baseipi = 0, aliqipi = 0, vipi = 0, vst = 0;
    QString cstipi = QStringLiteral("53");
    int nregant = 0;
};

class PedidoTeste {
protected:
    // The rows and the buffers on the data module's connection.
    void PreparaPedido(core::TDM& dm);

    // A sale "2" to customer 000123 paid "R$", number 1234 of series 1, order 5678,
    // issued and leaving today.
    ArgumentosNFe venda() const;
    void item(const Item& i);
    void pagamento(const QString& tipo, double valor, const QDate& data, const QString& ndocto = QString());
    void totalNF(double total);
    void semPagamentos();
    // Puts DM->CF on the party; raises when there is none.
    void parte(const QString& codigo, const QString& tipo = QStringLiteral("C"));

private:
    core::TDM* dmPedido_ = nullptr;
};

} // namespace nvx::invoicing::teste
