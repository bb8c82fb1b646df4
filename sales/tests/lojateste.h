#pragma once
// The shop the order screen's tests and benchmarks sell in: branch 001 in SP issuing
// NF-e, the consumer, a publisher, branch 002 and customer C00001, cash and boleto,
// the SP rates, the book product type and `livros` books (000010, 000020, ... at
// 10.00) with 10 of each in stock. ClienteComDocumento gives the customer C00001
// what an NF-e names (CPF, address, municipality).
#include <QString>

#include <memory>
#include <tuple>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::sales {
class TFrmPed;
}
namespace nvx::invoicing {
class TFrmNFE;
}

namespace nvx::sales::teste {

void CadastraLoja(db::Connection& c, int livros = 2);
void ClienteComDocumento(db::Connection& c);
// The code of the i-th book of the shop (from 1).
QString LivroDaLoja(int i);
// The sale finalisation dialog answered by itself: the payment rows `pagamentos`
// (type, value, days from today) typed, salesperson ANA, confirmed.
void FaturaSozinho(const std::vector<std::tuple<QString, double, int>>& pagamentos);
// One item on the screen `f`, as the item dialog adds it.
void ItemNaTela(TFrmPed& f, const QString& nbook, int qtde, double preco = 10);
// The operation context of a counter sale, set before its screen opens.
void ContextoDeVenda();
// A sale to C00001 on the screen `f`: `qtde` copies of each of the first `itens` books.
void VendaNaTela(TFrmPed& f, int itens, int qtde = 1);

// The issuing service of the run while it lives, with SAT series "1" and no wait for
// the coupon program: a coupon handed over is moved to 9 at once.
class SATSemResposta {
public:
    SATSemResposta();
    ~SATSemResposta();
    SATSemResposta(const SATSemResposta&) = delete;
    SATSemResposta& operator=(const SATSemResposta&) = delete;

private:
    std::unique_ptr<invoicing::TFrmNFE> servico_;
};

} // namespace nvx::sales::teste
