#pragma once
#include "cash/comissoes/telacomissao.h"

namespace nvx::cash::comissoes {

// "Resumo de Comissão": each salesperson's net sales and commission for the period,
// by receipt, billing or invoice date, biggest net sales first.
class TFrmCComiss : public TelaComissao {
public:
    explicit TFrmCComiss(QWidget* parent = nullptr);

    void BtnVisClick(QObject* Sender) override;
};

// "Resumo de Comissão por vendedor": the store-credit business, opened on the last
// thirty days.
class TFrmResComCred : public TelaComissao {
public:
    explicit TFrmResComCred(QWidget* parent = nullptr);

    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash::comissoes
