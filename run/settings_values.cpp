/*
 * Checks each value the run puts into a request, each labelled with the file and key it came from,
 * so a message can say where to correct it.
 */
#include "run/settings_values.h"

#include "service/request_texts.h"

namespace dazizud {

void CheckSettingsValues(const SenderState& form, const DeploymentSettings& deployment) {
  // The table holds references, so the form's and the deployment's current values are checked
  // without copies, in the table's order.
  const struct {
    const char* where;
    const std::string& value;
  } values[] = {
      {"Velmora.ini dosyasındaki \"user\"", form.user_name},
      {"Velmora.ini dosyasındaki \"pass\"", form.password},
      {"Velmora.ini dosyasındaki \"vergino\"", form.sender_tax_number},
      {"Velmora.ini dosyasındaki \"gondericimail\"", form.sender_alias},
      {"alicibilgileri.ini dosyasındaki \"vkntckn\"", form.receiver_tax_number},
      {"alicibilgileri.ini dosyasındaki \"faturano\"", form.invoice_number},
      {"dazizud.ini dosyasındaki \"ProductDomain\"", deployment.ProductDomain},
  };
  for (const auto& value : values) CheckRequestValue(value.where, value.value);
}

}  // namespace dazizud
