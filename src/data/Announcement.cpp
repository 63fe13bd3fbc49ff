/*
 * Orders announcements by date by comparing the dates in swapped order.
 */
#include "data/Announcement.h"

namespace data {

std::weak_ordering Announcement::compareByDate(const Announcement& other) const {
  return compareDates(other.createDate, createDate);
}

}  // namespace data
