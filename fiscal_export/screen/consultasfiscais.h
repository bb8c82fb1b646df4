#pragma once
#include <QList>
#include <QSet>
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {

// A product met while a file is written; the writers list them later in their
// product records. `ISBN1` is filled by the writers that key on the ISBN.
struct ProdutoExportado {
    int NREG = 0;
    QString NBOOK;
    QString ISBN1;
};

// A unit met while a file is written, with its description.
struct UnidadeExportada {
    QString CODIGO;
    QString NOME;
};

// The products and units the writers collect during one export, and the small
// lookups they share: the unit's description, the product's NCM and the name of a
// product type. The lists live in memory only; nothing here writes to the database.
class ConsultasFiscais {
public:
    explicit ConsultasFiscais(db::Connection& conexao) : c_(conexao) {}

    // Adds the product `vNbook` (upper-cased, trimmed, at most 6 characters) once,
    // keeping the order in which products were met, and the unit `vUn` once when
    // it is not empty.
    void IncluiTblTemp(const QString& vNbook, const QString& vUn);

    // The description of a unit code; the comparisons are case-sensitive.
    static QString AchaUnid(const QString& sUnd);

    // The NCM of the product's type; "49019900" unless exactly one product with a
    // registered type is found.
    QString AchaNCM(const QString& vNbook);

    // The name of a product type: "LIVRO" for "L", empty for a type not registered.
    QString NomeTpProd(const QString& tpprod);

    const QList<ProdutoExportado>& tblTEMP() const { return produtos_; }
    const QList<UnidadeExportada>& Unidades() const { return unidades_; }
    QList<ProdutoExportado>& tblTEMP() { return produtos_; }

    // Each run starts with both lists empty; the SPED writers empty the units once
    // their unit records are written.
    void limpaProdutos();
    void limpaUnidades();

private:
    db::Connection& c_;
    QList<ProdutoExportado> produtos_;
    QSet<QString> codigosProdutos_;
    QList<UnidadeExportada> unidades_;
    QSet<QString> codigosUnidades_;
};

} // namespace nvx::fiscal_export
