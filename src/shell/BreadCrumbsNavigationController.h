#pragma once
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "shell/BreadCrumbsNavigation.h"
#include "shell/QZNavigationViewController.h"

namespace shell {

// A navigation controller for browsing folders: it keeps a trail of folder
// names and IDs and shows it as a bread-crumb bar on the top screen. A tap
// on a crumb goes back to the screen at that depth.
class BreadCrumbsNavigationController : public QZNavigationViewController, public BreadCrumbsNavigationDelegate {
  Q_OBJECT
 public:
  explicit BreadCrumbsNavigationController(ui::Screen* rootViewController = nullptr, QWidget* parent = nullptr);

  // Appends a folder unless it is the last one already; a missing name is
  // stored as the empty text.
  void addBreadCrumbsDirName(const std::optional<QString>& name, const QString& dirID);
  // Puts a first crumb in front (the name also stands as its ID); no redraw.
  void breadStartWithName(const QString& name);
  int totalBreadCrumbsCount() const { return static_cast<int>(mItems_.size()); }
  const QStringList& mItems() const { return mItems_; }
  const QStringList& mItemKeys() const { return mItemKeys_; }
  // Shows the trail on the top screen (a bar tagged BreadCrumbsNavigation::kTag),
  // or takes the bar away when the trail is empty.
  void reloadBreadCrumbs();
  // The bar on the top screen, or nullptr.
  BreadCrumbsNavigation* breadCrumbsBar() const;

  // Popping a folder screen drops its crumb; popping to the root keeps the
  // first crumb only.
  ui::Screen* popViewController(bool animated) override;
  std::vector<ui::Screen*> popToRootViewController(bool animated) override;

  // BreadCrumbsNavigationDelegate
  void selectItemWithTitle(int index, const QString& title) override;

  // Whether the screen is one whose pop takes a crumb with it: the
  // organisation contacts screen.
  static bool isFolderScreen(const ui::Screen* screen);

 private:
  QStringList mItems_;
  QStringList mItemKeys_;
  QVariantMap mItemsController_;
};

}  // namespace shell
