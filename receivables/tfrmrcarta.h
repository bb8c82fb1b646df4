#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::receivables {

// The texts of the collection letters that come from the screen and the company.
struct TextosCarta {
    QString titulo;   // the screen's caption
    QString dtCarta;  // the company's city and the date in full
    QString contato;  // "Contato: " + contact + "  Telefone: " + telephone
    QString email;    // "Email: " + e-mail
    QString empresa;  // the company name
};

// The collection letters: one letter per customer of `carta` (its rows by customer),
// each starting on a page of its own with the date, contact and e-mail lines, the
// customer's heading, the letter's text, its titles and "Total em aberto:".
class TFrmRCarta : public core::TFrmModRel {
public:
    TFrmRCarta(db::DataSet& carta, const TextosCarta& textos, QWidget* parent = nullptr);

    // Lays out the letters, one run per customer; false when there is none.
    bool Prepara();

    // The postal code, city and state line of a customer.
    static QString CepCidUF(const QString& cep, const QString& cidade, const QString& estado);

private:
    db::DataSet& carta_;
    db::MemDataSet letra_; // the lines of the letter being laid out
};

} // namespace nvx::receivables
