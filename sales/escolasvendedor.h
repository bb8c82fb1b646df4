#pragma once
#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QWidget;

namespace nvx::db {
class Query;
}

namespace nvx::sales {

// The schools a salesperson serves, offered by code in a box with the name beside it,
// as the store-credit screens choose the school of a sale; and the pickers of the
// salesperson ("&V") and of any school ("&I") beside such boxes.
class EscolasVendedor {
public:
    EscolasVendedor();
    ~EscolasVendedor();

    // The salesperson's schools (customers of type "I" of that salesperson) into
    // `caixa`, keeping the text it had, and its name shown in `rotulo`.
    void abre(const QString& vendedor, QComboBox* caixa, QLabel* rotulo);
    // The name of the box's school when it is one of the list, else empty; a school
    // found goes to the scratch record's EVENTO.
    void mostra(QComboBox* caixa, QLabel* rotulo);
    // A school picked in "Cadastro de Escolas": its code into the box (which is then the
    // school written), its name into `rotulo`, and the scratch record's EVENTO. False
    // when nothing was picked.
    static bool escolhe(QWidget* pai, QComboBox* caixa, QLabel* rotulo);

    db::Query& consulta() { return *q_; }

private:
    std::unique_ptr<db::Query> q_;
};

// "&V": the salesperson picked in the registry "Cadastro de Vendedores" (opened on
// the box's code) shown in the box of codes, which `recarrega` fills again first when
// the code is not in it. False when none was picked.
bool EscolheVendedor(QWidget* pai, QComboBox* caixa, const std::function<void()>& recarrega);

} // namespace nvx::sales
