#pragma once
#include "core/forms/tfrmmanpagecontrol.h"
#include "sales/pedido/comissao.h"
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace nvx::db {
class Query;
}

namespace nvx::sales {

// "Cadastro de Vendedores": the salespeople over the data module's Vendedor, with
// the commission rules of each (by section, publisher, product and customer) on the
// tabs of the record page, shown while the commission type is "Perfil". After
// DefinirBotoes it is the salesperson picker: only the active salespeople of the
// logged-in branch, read back from DM->Vendedor.
class TFrmVend : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmVend(QWidget* parent = nullptr);
    ~TFrmVend() override;

    void Incluir() override;
    void Confirmar() override;
    // Refused while a header, a receivable or a customer refers to the salesperson.
    void Excluir() override;
    void DefinirBotoes(bool AbIncluir) override;

    // One rule tab: its list and its band being typed.
    struct AbaRegra {
        RegraComissao regra;
        const char* titulo;     // "Seção", "Editora", "Produto", "Cliente"
        nvx::db::Query* regras = nullptr;
        QWidget* aba = nullptr;
        QStackedWidget* paginas = nullptr;
        QTableView* grade = nullptr;
        QLabel *vendedor = nullptr, *tituloRegra = nullptr, *nome = nullptr;
        QLineEdit *chave = nullptr, *descMin = nullptr, *descMax = nullptr, *comissao = nullptr;
        QPushButton *incluir = nullptr, *alterar = nullptr, *excluir = nullptr, *ok = nullptr, *sair = nullptr,
                    *busca = nullptr;
    };
    void IncluiRegra(AbaRegra& a);
    void AlteraRegra(AbaRegra& a);
    void ExcluiRegra(AbaRegra& a);
    void ConfirmaRegra(AbaRegra& a);
    void SaiRegra(AbaRegra& a);
    void MostraAba(int indice);

    QLineEdit *DBCodigo, *DBCodCliente, *DBNome, *DBAdmissao, *DBCta, *DBAgencia, *DBComissao, *DBFilial;
    QCheckBox* DBAtivo;
    QRadioButton *RbGeral, *RbPerfil;
    QLabel* LblFilial;
    QPushButton* BtnCliente;
    QTabWidget* PG2;
    std::array<AbaRegra, 4> Abas;

protected:
    void formShow() override;
    void formClose() override;
    void TabelaMudou(nvx::db::DataSetChange mudanca) override;

private:
    void criaAba(AbaRegra& a);
    void abreRegras(AbaRegra& a);
    void mostraNome(AbaRegra& a);
    void buscaChave(AbaRegra& a);
    void mostraTipo();
    void reabreVendedores(bool soAtivos);
    bool selecao_ = false;
};

} // namespace nvx::sales
