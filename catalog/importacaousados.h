#pragma once
#include "platform/sheet/leitorplanilha.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::catalog {

// A used-book spreadsheet as read: the data of its range "DADOS", the first row
// holding the column names.
struct PlanilhaUsados {
    QStringList colunas;
    QList<sheet::LinhaPlanilha> linhas;

    bool tem(const char* coluna) const { return colunas.contains(QString::fromUtf8(coluna)); }
    // The cell of a row (the column named in UTF-8); null when the column is absent or
    // the cell empty.
    QVariant valor(int linha, const char* coluna) const;
    // The cell as text (a whole number without decimals), trimmed.
    QString texto(int linha, const char* coluna) const;
    // The cell as a number; 0 when it is none (a cell of the wrong type is empty).
    double numero(int linha, const char* coluna) const;
};

// Reads a workbook's range "DADOS", its column names from the first row (upper-cased
// with `maiusculas`, else as typed), and checks that each of `obrigatorias` is there.
// False with the message in `erro` (nothing read then): the file is no workbook or
// has no such range, or `faltam` when a column is missing.
bool LeAreaDados(const QString& arquivo, const QStringList& obrigatorias, const QString& faltam, bool maiusculas,
                 PlanilhaUsados& p, QString* erro);
// The used-book sheet: TITULO, PRECO_VENDA and QTDE required.
bool LePlanilhaUsados(const QString& arquivo, PlanilhaUsados& p, QString* erro);

// "CAPA DURA" "C", "BROCHURA" "P", "ESPIRAL" "S" in any case; empty otherwise.
QString AchaBinding(const QString& encadernacao);

// An empty model workbook: the 17 column names in row 1, the first column as text.
bool GravaModeloUsados(const QString& arquivo);

// One import of used copies. Its rows live in AUXPLAN under the import's own key
// (SESSAO: the workstation and the start time), one row per sheet row numbered by
// NREG; every reading, change and clean-up touches only that key, so imports on
// several workstations never meet. Saving writes the products, their marketplace
// rows (CAD_EV, numbered from their counter) and the stock in one transaction.
class ImportacaoUsados {
public:
    explicit ImportacaoUsados(db::Connection& conn);
    ImportacaoUsados(const ImportacaoUsados&) = delete;
    ImportacaoUsados& operator=(const ImportacaoUsados&) = delete;

    const QString& sessao() const { return sessao_; }

    // The sheet's rows into AUXPLAN, the editions, publishers and specialities looked
    // up once per distinct value. `progresso` gets each row's number. Answers the rows.
    int importa(const PlanilhaUsados& p, const std::function<void(int)>& progresso = {});
    // The rows still without a code (not registrable).
    int semCadastro();
    // Removes one row of this import.
    void exclui(int nreg);

    struct Gravacao {
        int produtos = 0;
        int nped = 0;     // the stock-entry header
        double valor = 0; // its value
    };
    // Adjustment mode: every row with a code becomes a product (created for "GERAR",
    // else updated) with its CAD_EV row, and its quantity enters stock at the branch
    // with the row's location, under one stock-entry header "INCLUSÃO DE USADOS VIA
    // PLANILHA"; all of it one transaction. The rows are then gone.
    Gravacao gravaAjuste(const std::function<void(int)>& progresso = {});

    // Purchase mode: the products and their CAD_EV rows of every row with a code, and
    // each location recorded at the branch, in one transaction, before the order
    // screen opens. Answers the rows as saved (with their product codes), for the
    // order's items; the products count as this import's until the order is saved.
    std::vector<QVariantMap> gravaProdutos();
    // The order was saved: the run is finished.
    void concluiCompra();

    // Leaving without saving: the session's rows go, and so do the products this
    // import registered on its own (never one in use elsewhere).
    void encerra();
    // A product registered for this import (the registry's single-record run).
    void registraCriado(const QString& nbook) { criados_ << nbook; }

private:
    struct Edicao {
        QString nbook, isbn1, autor, ano, edition, publisher, subj1;
        double peso = 0;
    };
    void carregaEdicoes(const PlanilhaUsados& p);
    std::vector<QVariantMap> linhasComCodigo();
    // New product codes for the rows "GERAR", taken in one step.
    QStringList reservaCodigos(const std::vector<QVariantMap>& rows);
    QString editoraDe(const QString& nome);
    QString especDe(const QString& texto);
    // The product of a row (`codigoNovo` for "GERAR") and its marketplace row.
    QString gravaItem(const QVariantMap& linha, const QString& codigoNovo, const QDateTime& agora);

    db::Connection& conn_;
    QString sessao_;
    QStringList criados_;
    QHash<QString, Edicao> edicoes_;
    QHash<QString, QString> editoras_, especs_, editorasEV_, estantes_;
    // The marketplace numbers of the block taken and not used yet.
    qint64 proximoEV_ = 1, ultimoEV_ = 0;
};

} // namespace nvx::catalog
