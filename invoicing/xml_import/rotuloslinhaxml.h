#pragma once
#include <QString>

class QLabel;
class QWidget;

namespace nvx::invoicing {

// The four labels over the product dialogs of the XML import that tell the incoming
// line: its description, the sender's product code, the quantity and the price.
struct RotulosLinhaXML {
    QLabel* DescricaoXML = nullptr;
    QLabel* CodXML = nullptr;
    QLabel* QtdeXML = nullptr;
    QLabel* PrecoXML = nullptr;

    // The labels made on `pai` (placed by the caller's layout).
    void Cria(QWidget* pai);
    // The line's texts: "Descrição: " ..., the price as "###,##0.00".
    void Preenche(const QString& descricao, const QString& codigo, int quantidade, double preco);
};

} // namespace nvx::invoicing
